// The window's on-screen display, as video players have: a bar over the
// bottom of the picture with the scene's name, the time, the frame number
// and a thin timeline with a mark where each scene play begins; over the
// timeline, the pointer's time and scene play; a message for a moment in a
// box at the top left, where it covers none of the bar. What it says comes
// from the player's front (player/front.hpp). The window draws it on its
// own copy of the picture, never on the demo's surface, so it reaches no
// snapshot, recording or figure.
#pragma once

#include <cstdint>
#include <optional>

#include "display/surface.hpp"
#include "player/front.hpp"

namespace vga {

// The rows the bar covers at the bottom of the picture.
inline constexpr int osd_height = 40;
// The rows above it that the pointer's label covers while it hovers.
inline constexpr int hover_label_height = 20;
// The rows at the top of the picture that a message's box covers.
inline constexpr int message_height = 24;

// Whether picture pixel (x, y) is on the timeline's band, where a click or
// a drag seeks: the bar's lower half, across its whole width.
bool on_timeline(int x, int y);
// Picture column x as a point of the timeline: how far along it lies of
// timeline_span (the front's frame_at, seek_timeline and hover take it).
std::int64_t timeline_along(int x);
extern const std::int64_t timeline_span;

// Draws the bar over the bottom of `picture` in the program's 8 x 16 font,
// the pointer's label above it.
void draw_osd(Surface& picture, const FrontView& view);

// The same in two parts, for a bar shown below the picture rather than
// over it: the bar alone in the last osd_height rows of `strip`, and the
// pointer's label over the bottom rows of `picture` that end at `above_row`.
void draw_bar(Surface& strip, const FrontView& view);
void draw_hover_label(Surface& picture, const FrontView& view, int above_row);

// The message's box at the top left of the picture.
void draw_message(Surface& picture, const FrontView& view);

}  // namespace vga
