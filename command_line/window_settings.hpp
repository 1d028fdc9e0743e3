// What the command line asks of the window.
#pragma once

#include "display/frame_range.hpp"

namespace vga {

// The widest and tallest window drawn into. SDL sizes a window's
// framebuffer in an int of bytes, and a window grown far past any screen
// (X allows 32767 x 32767) overflows it inside SDL; 8192 covers every
// screen in use and keeps the framebuffer at 256 MB at most.
inline constexpr int largest_window_side = 8192;
// The largest --scale whose window is no wider than that: 12 (7680 x 5760).
inline constexpr int largest_scale = largest_window_side / 640;

struct WindowSettings {
    bool fullscreen = false;
    int scale = 0;             // whole-number factor; 0 picks the largest that fits the desktop
    long double speed = 1.0L;  // virtual seconds per wall-clock second
    // The frames shown: the window starts at the first and closes after the
    // last, as at the end of the demo.
    FrameRange range;
    bool loop = false;  // after the last frame, the first again, until closed
};

}  // namespace vga
