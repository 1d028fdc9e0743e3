// The window's on-screen display, as video players have: a bar over the
// bottom of the picture with the scene's name, the time, the frame number
// and a thin timeline with a mark where each scene play begins; over the
// timeline, the pointer's time and scene play. The window draws it on its
// own copy of the picture, never on the demo's surface, so it reaches no
// snapshot, recording or figure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/surface.hpp"
#include "player/transport.hpp"

namespace vga {

// What the bar shows beyond the transport's state.
struct OsdExtras {
    std::string message;          // "saved NAME", in place of the scene's name
    std::optional<int> hover_x;   // the picture column of the pointer on the timeline
    bool operator==(const OsdExtras&) const = default;
};

// The bar's words: "squares", "1:23.45 / 2:26.83", "frame 5012" after
// "paused" and the speed ("x2", "x0.5") when it is not 1.
struct OsdWords {
    std::string left, middle, right;
};
OsdWords osd_words(const BarState& state, const OsdExtras& extras = {});

// The rows the bar covers at the bottom of the picture.
inline constexpr int osd_height = 40;
// The rows above it that the pointer's label covers while it hovers.
inline constexpr int hover_label_height = 20;

// Whether picture pixel (x, y) is on the timeline's band, where a click or
// a drag seeks: the bar's lower half, across its whole width.
bool on_timeline(int x, int y);
// The frame that picture column x of the timeline stands for, within the
// range (--from, --to): the frame a click there goes to.
std::uint64_t frame_at_line(const BarState& state, int x);
// What the label over the timeline says at column x: that frame's time and
// the scene play it belongs to ("1:23.45  squares").
std::string hover_words(const BarState& state, int x);

// Draws the bar over the bottom of `picture` in the program's 8 x 16 font,
// the pointer's label above it.
void draw_osd(Surface& picture, const BarState& state, const OsdExtras& extras = {});

// The same in two parts, for a bar shown below the picture rather than
// over it: the bar alone in the last osd_height rows of `strip`, and the
// pointer's label (with extras.hover_x) over the bottom rows of `picture`.
void draw_bar(Surface& strip, const BarState& state, const OsdExtras& extras = {});
void draw_hover_label(Surface& picture, const BarState& state, const OsdExtras& extras, int above_row);

}  // namespace vga
