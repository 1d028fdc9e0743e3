// The pixels one call set, each counted once, for those who study a run
// call by call: the raster and text code count their work for the clock
// (a circle's points visited, on screen or not; a text's characters and
// scrolls), which is not the same.
#pragma once

#include <cstddef>
#include <cstdint>

#include "display/call_listener.hpp"
#include "display/raster.hpp"
#include "display/text.hpp"

namespace vga {

// The screen's pixels a circle of `radius` (0 or more) around `centre`
// sets, as rasterise_circle draws it.
std::uint64_t circle_pixels_set(Point centre, int radius);

// The cell a text of `length` characters printed from `before` starts in:
// after the line break that comes first when it does not fit the rest of
// the row. An empty text starts, and ends, where the cursor was.
TextCursor first_cell(const TextCursor& before, std::size_t length);

// The pixels a print of `length` characters from `before` set, when it
// scrolled `scrolls` times: its characters' cells, and all of rows 1 to 29
// once it scrolled them.
std::uint64_t print_pixels_set(const TextCursor& before, std::size_t length, std::uint64_t scrolls);

// Whether `call`, as told to a listener, set `pixel` (whatever colour it
// had before): the same pixels `pixels` counts.
bool sets_pixel(const DisplayCall& call, Point pixel);

}  // namespace vga
