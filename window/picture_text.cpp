/*
 * Writes colour indices straight into a Surface, cutting boxes at the picture's edges and testing
 * glyphs pixel by pixel, so coordinates may lie partly or wholly outside it.
 */
#include "window/picture_text.hpp"

#include <algorithm>

#include "display/font.hpp"

namespace vga {

void fill_box(Surface& picture, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, screen_width - 1);
    // Without this, a box beside the picture would give std::fill an end before its start.
    if (x1 > x2) return;
    for (int y = std::max(y1, 0); y <= std::min(y2, screen_height - 1); ++y)
        std::fill(picture.row(y) + x1, picture.row(y) + x2 + 1, colour);
}

void draw_text(Surface& picture, int x, int y, std::string_view text, std::uint8_t colour) {
    for (const char c : text) {
        const Glyph& glyph = cp437_font[static_cast<unsigned char>(c)];
        for (int row = 0; row < glyph_height; ++row) {
            for (int bit = 0; bit < glyph_width; ++bit) {
                // The top bit is the leftmost pixel: bit 0 tests 0x80, bit 7 tests 0x01.
                if ((glyph[row] & (0x80 >> bit)) != 0 && Surface::on_screen(x + bit, y + row))
                    picture.set(x + bit, y + row, colour);
            }
        }
        x += glyph_width;
    }
}

}  // namespace vga
