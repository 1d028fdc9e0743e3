// The window's on-screen display, as video players have: a bar over the
// bottom of the picture with the scene's name, the time, the frame number
// and a thin timeline with a mark where each scene play begins. The window
// draws it on its own copy of the picture, never on the demo's surface, so
// it reaches no snapshot, recording or figure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/surface.hpp"

namespace vga {

struct OsdState {
    std::string scene;  // the play the frame belongs to; empty before the first
    std::uint64_t frame = 0;
    std::uint64_t time_ns = 0;  // the frame's virtual time
    std::uint64_t end_ns = 0;   // the path's length, or as far as it is known
    bool end_known = false;
    std::vector<std::uint64_t> play_starts_ns;
    bool paused = false;
    long double speed = 1.0L;
};

// Virtual time as the bar shows it: "m:ss.cc", centiseconds cut off.
std::string clock_text(std::uint64_t ns);

// The bar's words: "squares", "1:23.45 / 2:31.20", "frame 5012" with
// "paused" or the speed ("x2", "x0.5") when it is not 1.
struct OsdWords {
    std::string left, middle, right;
};
OsdWords osd_words(const OsdState& state);

// The rows the bar covers at the bottom of the picture.
inline constexpr int osd_height = 40;

// Draws the bar over the bottom of `picture` in the program's 8 x 16 font.
void draw_osd(Surface& picture, const OsdState& state);

}  // namespace vga
