// The window side of the platform door: an SDL2 window that shows the
// surface scaled by a whole factor, paced to the wall clock.
#pragma once

#include <memory>

#include "display/frame_range.hpp"
#include "display/platform.hpp"

namespace vga {

struct WindowSettings {
    bool fullscreen = false;
    int scale = 0;             // whole-number factor; 0 picks the largest that fits the desktop
    long double speed = 1.0L;  // virtual seconds per wall-clock second
    // Frames before the range are computed without being shown; after it
    // the window closes as at the end of the demo.
    FrameRange range;
};

std::unique_ptr<Platform> make_window_platform(const WindowSettings& settings);

}  // namespace vga
