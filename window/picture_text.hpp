// Words and boxes drawn over a copy of the picture in the program's 8 x 16
// font, for what the window shows over it (the bar, help).
#pragma once

#include <cstdint>
#include <string_view>

#include "display/surface.hpp"

namespace vga {

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;

// Fills the box (inclusive, cut to the picture) with `colour`.
void fill_box(Surface& picture, int x1, int y1, int x2, int y2, std::uint8_t colour);

// The text's glyphs in `colour` with their top left corner at (x, y); the
// cells' other pixels keep what was there.
void draw_text(Surface& picture, int x, int y, std::string_view text, std::uint8_t colour);

inline int text_width(std::string_view text) { return static_cast<int>(text.size()) * glyph_width; }

}  // namespace vga
