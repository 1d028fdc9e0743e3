/*
 * Turns the user's driver list, or a built-in default, into ordered SDL driver names, strikes one
 * from such a list, and joins a list back into comma-separated form.
 */
#include "window/video_drivers.hpp"

#include <algorithm>
#include <cctype>

namespace vga {

std::vector<std::string> video_drivers(const char* asked, bool wayland_possible) {
    if (!asked || !*asked) {
        if (wayland_possible) return {"x11", "wayland", "kmsdrm"};
        return {"x11", "kmsdrm"};
    }
    std::vector<std::string> drivers;
    std::string_view rest = asked;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        // Empty names are dropped, so "x11,,wayland" gives two drivers. A value of commas alone
        // gives an empty list, not the defaults, which are used only for a null or empty value.
        if (!name.empty()) drivers.emplace_back(name);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return drivers;
}

// SDL matches driver names without regard to case.
std::vector<std::string> without(std::vector<std::string> drivers, std::string_view name) {
    auto same = [name](const std::string& driver) {
        // With both ends given, std::equal also compares lengths, so a mere prefix does not match.
        return std::equal(driver.begin(), driver.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    drivers.erase(std::remove_if(drivers.begin(), drivers.end(), same), drivers.end());
    return drivers;
}

std::string driver_hint(const std::vector<std::string>& drivers) {
    std::string hint;
    for (const std::string& name : drivers) hint += (hint.empty() ? "" : ",") + name;
    return hint;
}

}  // namespace vga
