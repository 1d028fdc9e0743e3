/*
 * Names a picture after the local time to the millisecond, tries numbered variants until one is
 * free in the current folder, and writes the snapshot there.
 */
#include "window/screenshot.hpp"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "output/palette_png.hpp"

namespace vga {

std::string screenshot_name(std::chrono::system_clock::time_point when, int taken_before) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // std::tm stops at whole seconds, so the milliseconds come from the time point itself.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[80];
    const int length = std::snprintf(name, sizeof name, "vgademo-%04d%02d%02d-%02d%02d%02d-%03d", local.tm_year + 1900,
                                     local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                                     static_cast<int>(millis));
    // Written over the terminating zero at `length`. The first repeat has taken_before = 1 and
    // ends in "-2"; no name ends in "-1".
    if (taken_before > 0) std::snprintf(name + length, sizeof name - length, "-%d", taken_before + 1);
    return std::string(name) + ".png";
}

std::string free_screenshot_name(std::chrono::system_clock::time_point when,
                                 const std::function<bool(const std::string&)>& taken) {
    // Pass 0 tries the plain name, later passes "-2", "-3" and so on. There is no upper limit: the
    // loop ends only when `taken` returns false.
    for (int before = 0;; ++before) {
        std::string name = screenshot_name(when, before);
        if (!taken(name)) return name;
    }
}

std::string save_screenshot(const Surface& surface) {
    // Anything under the name, even a dangling link, keeps it.
    const std::string name = free_screenshot_name(std::chrono::system_clock::now(), [](const std::string& candidate) {
        std::error_code error;
        return std::filesystem::symlink_status(candidate, error).type() != std::filesystem::file_type::not_found;
    });
    write_snapshot(surface, name);
    return name;
}

}  // namespace vga
