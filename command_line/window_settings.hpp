// What the command line asks of the window.
#pragma once

#include "display/frame_range.hpp"

namespace vga {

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
