// PrintScreen in the window: the picture on screen, unscaled, as a 4-bit
// palette PNG in the current folder, under a name of its own.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "display/surface.hpp"

namespace vga {

// "vgademo-YYYYMMDD-HHMMSS-mmm.png" for `when`, in local time; after
// `taken_before` names of that moment already taken, "...-mmm-N.png" with
// N = taken_before + 1.
std::string screenshot_name(std::chrono::system_clock::time_point when, int taken_before = 0);

// The first name of `when` that is not `taken`.
std::string free_screenshot_name(std::chrono::system_clock::time_point when,
                                 const std::function<bool(const std::string&)>& taken);

// Saves `surface` under the first free name of now, so that pictures saved
// within one millisecond never replace each other or anything already
// there, and returns the name; throws OutputError when it cannot be
// written.
std::string save_screenshot(const Surface& surface);

}  // namespace vga
