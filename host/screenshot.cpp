/*
 * Names a picture file after the wall clock and writes the surface under that name, so one save is
 * one clock reading, one formatted name and one call of write_snapshot.
 */
#include "host/screenshot.hpp"

#include <cstdio>
#include <ctime>

#include "output/palette_png.hpp"

namespace vga {

std::string screenshot_name(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    // The remainder keeps only the part below a second: 1,234,567 ms gives 567.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char name[64];
    std::snprintf(name, sizeof name, "vgademo-%04d%02d%02d-%02d%02d%02d-%03d.png", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return name;
}

std::string save_screenshot(const Surface& surface) {
    const std::string name = screenshot_name(std::chrono::system_clock::now());
    write_snapshot(surface, name);
    return name;
}

}  // namespace vga
