/*
 * Printing writes glyph cells straight into the surface's pixels and moves the caller's cursor
 * along, breaking lines and scrolling on the way. The surface's version is not raised here, so
 * that is left to the caller.
 */
#include "display/text.hpp"

#include <cstring>

#include "numeric/fatal.hpp"
#include "display/font.hpp"

namespace vga {

namespace {

// Rows 1..29 move up one text row; row 29 becomes colour 0. Row 30 stays.
void scroll_up(Surface& surface) {
    constexpr int region_bottom = scroll_rows * cell_height;  // pixel row 464
    // The two ranges overlap, hence memmove: pixel rows 16..463 go to 0..447.
    std::memmove(surface.row(0), surface.row(cell_height),
                 static_cast<std::size_t>((region_bottom - cell_height) * screen_width));
    std::memset(surface.row(region_bottom - cell_height), 0, static_cast<std::size_t>(cell_height * screen_width));
}

}  // namespace

void place_cursor(TextCursor& cursor, int row, int column) {
    if (row < 1 || row > text_rows || column < 1 || column > text_columns) throw FatalError(illegal_function_call);
    cursor = {row, column};
}

void draw_character(Surface& surface, int row, int column, std::uint8_t code) {
    const Glyph& glyph = cp437_font[code];
    const int left = (column - 1) * cell_width;
    const int top = (row - 1) * cell_height;
    for (int line = 0; line < cell_height; ++line) {
        std::uint8_t* pixels = surface.row(top + line) + left;
        for (int bit = 0; bit < cell_width; ++bit) pixels[bit] = (glyph[line] & (0x80 >> bit)) ? 15 : 0;
    }
}

PrintWork print_at_cursor(Surface& surface, TextCursor& cursor, std::string_view text) {
    PrintWork work;
    auto line_break = [&] {
        cursor.column = 1;
        // Row 30 scrolls too: a break there moves rows 1..29 up, leaves row 30's pixels alone and
        // puts the cursor on row 29.
        if (cursor.row >= scroll_rows) {
            scroll_up(surface);
            ++work.scrolls;
            cursor.row = scroll_rows;
        } else {
            ++cursor.row;
        }
    };

    // At column 70 there is room for 11 characters, so 12 start on a fresh line; from column 1 a
    // break would gain nothing.
    const auto room = static_cast<std::size_t>(text_columns + 1 - cursor.column);
    if (text.size() > room && cursor.column != 1) line_break();
    for (const char character : text) {
        // Wrapping only when another character follows lets 80 characters from column 1 end with
        // one break, not two.
        if (cursor.column > text_columns) line_break();  // the cursor was waiting beyond the row
        draw_character(surface, cursor.row, cursor.column, static_cast<std::uint8_t>(character));
        ++work.characters;
        ++cursor.column;
    }
    line_break();
    return work;
}

}  // namespace vga
