// PrintScreen in the window: the picture on screen, unscaled, as a 4-bit
// palette PNG in the current folder.
#pragma once

#include <chrono>
#include <string>

#include "display/surface.hpp"

namespace vga {

// "vgademo-YYYYMMDD-HHMMSS-mmm.png" for `when`, in local time.
std::string screenshot_name(std::chrono::system_clock::time_point when);

// Saves `surface` under screenshot_name(now) and returns the name; throws
// OutputError when it cannot be written.
std::string save_screenshot(const Surface& surface);

}  // namespace vga
