// The text grid: where characters land, wrapping, scrolling, the cursor.
#include <gtest/gtest.h>

#include <string>

#include "numeric/fatal.hpp"
#include "display/font.hpp"
#include "display/text.hpp"

namespace vga {
namespace {

// True when the cell holds exactly the glyph of `code` in 15 on 0.
bool cell_shows(const Surface& surface, int row, int column, std::uint8_t code) {
    for (int line = 0; line < cell_height; ++line)
        for (int bit = 0; bit < cell_width; ++bit) {
            // Rows and columns count from 1 and pixels from 0, so row 2, column 3 starts at x 16,
            // y 16. Bit 0x80 of a glyph row is its leftmost pixel.
            const bool lit = cp437_font[code][line] & (0x80 >> bit);
            const auto pixel = surface.at((column - 1) * cell_width + bit, (row - 1) * cell_height + line);
            if (pixel != (lit ? 15 : 0)) return false;
        }
    return true;
}

bool row_blank(const Surface& surface, int pixel_row) {
    for (int x = 0; x < screen_width; ++x)
        if (surface.at(x, pixel_row) != 0) return false;
    return true;
}

const std::string banner =
    "Who cares about optimized code? if u imagine some gabbermusic u will understand the flicker ;)";

TEST(Font, GlyphsComeFromCodePage437) {
    // Letters have ink, the space has none, and 0x81 is u with a diaeresis,
    // not the Latin-1 control character.
    EXPECT_NE(cp437_font['A'], Glyph{});
    EXPECT_EQ(cp437_font[' '], Glyph{});
    EXPECT_NE(cp437_font[0x81], Glyph{});
    EXPECT_NE(cp437_font[0x81], cp437_font['u']);
    EXPECT_NE(cp437_font[0xDB], Glyph{});  // full block
    for (const std::uint8_t row : cp437_font[0xDB]) EXPECT_EQ(row, 0xFF);
}

TEST(Text, BannerWrapsAfterEightyColumns) {
    Surface surface;
    TextCursor cursor;
    // At column 1 even a text longer than the row starts where the cursor stands: 80 characters
    // fill row 1, 14 go to row 2, and the closing line break takes the cursor to row 3.
    const PrintWork work = print_at_cursor(surface, cursor, banner);
    EXPECT_EQ(work.characters, 94u);
    EXPECT_EQ(work.scrolls, 0u);
    EXPECT_EQ(cursor.row, 3);
    EXPECT_EQ(cursor.column, 1);
    for (int i = 0; i < 80; ++i) EXPECT_TRUE(cell_shows(surface, 1, i + 1, static_cast<std::uint8_t>(banner[i])));
    for (int i = 80; i < 94; ++i) EXPECT_TRUE(cell_shows(surface, 2, i - 79, static_cast<std::uint8_t>(banner[i])));
    EXPECT_TRUE(cell_shows(surface, 2, 1, 't'));
    for (int y = 32; y < 480; ++y) ASSERT_TRUE(row_blank(surface, y)) << y;
}

TEST(Text, ExactlyEightyColumnsMakeOneLineBreak) {
    Surface surface;
    // Ten characters from column 71 end exactly in column 80. Filling the row and ending the text
    // give one break between them, so the cursor goes to row 6, not 7.
    TextCursor cursor{5, 71};
    print_at_cursor(surface, cursor, "0123456789");
    EXPECT_EQ(cursor.row, 6);
    EXPECT_EQ(cursor.column, 1);
    EXPECT_TRUE(cell_shows(surface, 5, 80, '9'));
}

TEST(Text, TextLongerThanTheRoomLeftStartsOnTheNextRow) {
    Surface surface;
    // From column 72 there is room for 9 of the 10 characters, so the whole text moves to row 6
    // and row 5 stays empty.
    TextCursor cursor{5, 72};
    print_at_cursor(surface, cursor, "0123456789");
    EXPECT_TRUE(cell_shows(surface, 6, 1, '0'));
    EXPECT_TRUE(cell_shows(surface, 6, 10, '9'));
    EXPECT_TRUE(row_blank(surface, 4 * cell_height + 3));
    EXPECT_EQ(cursor.row, 7);
}

TEST(Text, CellReplacesWhatWasUnderIt) {
    Surface surface;
    surface.fill(4);
    TextCursor cursor{2, 3};
    print_at_cursor(surface, cursor, "A");
    EXPECT_TRUE(cell_shows(surface, 2, 3, 'A'));
    EXPECT_EQ(surface.at(2 * cell_width + cell_width, cell_height), 4);  // the next cell is untouched
}

TEST(Text, LineBreakOnRow29ScrollsRowsOneTo29) {
    // Rows 1 to 29 are pixel rows 0 to 463, and a scroll moves them up by 16. From row 29 the X is
    // drawn first and then rises to row 28; from row 30 it lies below the region and stays. The
    // cursor ends on row 29 both times.
    for (const int start_row : {29, 30}) {
        Surface surface;
        surface.set(5, 20, 4);      // text row 2: moves up to row 1
        surface.set(5, 3, 9);       // text row 1: scrolls away
        surface.set(100, 470, 12);  // text row 30: outside the region
        TextCursor cursor{start_row, 1};
        const PrintWork work = print_at_cursor(surface, cursor, "X");
        EXPECT_EQ(work.scrolls, 1u) << start_row;
        EXPECT_EQ(cursor.row, 29) << start_row;
        EXPECT_EQ(surface.at(5, 4), 4) << start_row;
        // What stands here now came up from y 19, which was still 0.
        EXPECT_EQ(surface.at(5, 3), 0) << start_row;
        EXPECT_EQ(surface.at(100, 470), 12) << start_row;
        for (int y = 448; y < 464; ++y) ASSERT_TRUE(row_blank(surface, y)) << start_row;
        EXPECT_TRUE(cell_shows(surface, start_row == 29 ? 28 : 30, 1, 'X')) << start_row;
    }
}

TEST(Text, CursorLimits) {
    TextCursor cursor;
    place_cursor(cursor, 30, 80);
    EXPECT_EQ(cursor.row, 30);
    EXPECT_EQ(cursor.column, 80);
    // The first four pairs each miss one limit by one. The first also names the type that the bare
    // braces after it take.
    for (const auto& [row, column] : {std::pair{0, 1}, {31, 1}, {1, 0}, {1, 81}, {-1, -1}}) {
        try {
            place_cursor(cursor, row, column);
            ADD_FAILURE() << row << "," << column << " was accepted";
        } catch (const FatalError& error) {
            EXPECT_STREQ(error.what(), "Illegal function call");
        }
    }
}

TEST(Text, EmptyTextIsALineBreak) {
    Surface surface;
    TextCursor cursor{3, 40};
    // Nothing is drawn, but the break that closes a text is still made, so the cursor leaves
    // column 40 for the next row.
    print_at_cursor(surface, cursor, "");
    EXPECT_EQ(cursor.row, 4);
    EXPECT_EQ(cursor.column, 1);
}

}  // namespace
}  // namespace vga
