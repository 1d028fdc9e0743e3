// The 80 x 30 text grid on the graphics surface: cursor, printing with wrap
// and the scrolling region of rows 1..29.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/surface.hpp"

namespace vga {

inline constexpr int text_columns = 80;
inline constexpr int text_rows = 30;
inline constexpr int scroll_rows = 29;
inline constexpr int cell_width = 8;
inline constexpr int cell_height = 16;

struct TextCursor {
    int row = 1;
    int column = 1;  // 81 means "waiting beyond the row"
};

struct PrintWork {
    std::uint64_t characters = 0;
    std::uint64_t scrolls = 0;
};

// Moves the cursor; a row outside 1..30 or column outside 1..80 stops the
// program with "Illegal function call".
void place_cursor(TextCursor& cursor, int row, int column);

// Draws the text at the cursor and ends with a line break.
PrintWork print_at_cursor(Surface& surface, TextCursor& cursor, std::string_view text);

// One 8 x 16 cell: glyph pixels 15, the rest 0.
void draw_character(Surface& surface, int row, int column, std::uint8_t code);

}  // namespace vga
