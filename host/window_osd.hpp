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
#include "player/transport.hpp"

namespace vga {

// The bar's words: "squares", "1:23.45 / 2:26.83", "frame 5012" after
// "paused" and the speed ("x2", "x0.5") when it is not 1.
struct OsdWords {
    std::string left, middle, right;
};
OsdWords osd_words(const BarState& state);

// The rows the bar covers at the bottom of the picture.
inline constexpr int osd_height = 40;

// Draws the bar over the bottom of `picture` in the program's 8 x 16 font.
void draw_osd(Surface& picture, const BarState& state);

}  // namespace vga
