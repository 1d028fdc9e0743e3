// The window side of the platform door: an SDL2 window that shows the
// surface scaled by a whole factor, paced to the wall clock.
#pragma once

#include <memory>

#include "display/platform.hpp"

namespace vga {

struct WindowSettings {
    bool fullscreen = false;
    int scale = 0;             // whole-number factor; 0 picks the largest that fits the desktop
    long double speed = 1.0L;  // virtual seconds per wall-clock second
};

std::unique_ptr<Platform> make_window_platform(const WindowSettings& settings);

}  // namespace vga
