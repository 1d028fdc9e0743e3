#include "host/window_osd.hpp"

#include <algorithm>
#include <cstdio>

#include "display/font.hpp"

namespace vga {

namespace {

constexpr std::uint8_t bar_colour = 0;
constexpr std::uint8_t edge_colour = 8;
constexpr std::uint8_t text_colour = 15;
constexpr std::uint8_t played_colour = 7;
constexpr std::uint8_t unplayed_colour = 8;
constexpr std::uint8_t mark_colour = 14;
constexpr std::uint8_t position_colour = 12;

constexpr int bar_top = screen_height - osd_height;
constexpr int text_top = bar_top + 4;
constexpr int line_top = bar_top + 27;  // the timeline, 4 rows high
constexpr int line_left = 8;
constexpr int line_right = screen_width - 9;

void fill(Surface& picture, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    for (int y = std::max(y1, 0); y <= std::min(y2, screen_height - 1); ++y)
        std::fill(picture.row(y) + std::max(x1, 0), picture.row(y) + std::min(x2, screen_width - 1) + 1, colour);
}

// The text's glyphs in text_colour from pixel column x; the cells' other
// pixels keep the bar's colour.
void draw_words(Surface& picture, int x, const std::string& text) {
    for (const char c : text) {
        const Glyph& glyph = cp437_font[static_cast<unsigned char>(c)];
        for (int row = 0; row < 16; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                if ((glyph[row] & (0x80 >> bit)) != 0 && Surface::on_screen(x + bit, text_top + row))
                    picture.set(x + bit, text_top + row, text_colour);
            }
        }
        x += 8;
    }
}

int width_of(const std::string& text) { return static_cast<int>(text.size()) * 8; }

// Where virtual time `ns` lies on the timeline.
int line_x(std::uint64_t ns, std::uint64_t end_ns) {
    if (end_ns == 0) return line_left;
    const std::uint64_t at = std::min(ns, end_ns);
    return line_left + static_cast<int>(at * static_cast<std::uint64_t>(line_right - line_left) / end_ns);
}

std::string speed_text(long double speed) {
    char text[24];
    std::snprintf(text, sizeof text, "x%g", static_cast<double>(speed));
    return text;
}

}  // namespace

OsdWords osd_words(const BarState& state) {
    OsdWords words;
    words.left = state.scene;
    words.middle = state.time_text();
    words.right = "frame " + std::to_string(state.frame);
    if (state.speed != 1.0L) words.right = speed_text(state.speed) + "  " + words.right;
    if (state.paused) words.right = "paused  " + words.right;
    return words;
}

void draw_osd(Surface& picture, const BarState& state) {
    fill(picture, 0, bar_top, screen_width - 1, screen_height - 1, bar_colour);
    fill(picture, 0, bar_top, screen_width - 1, bar_top, edge_colour);
    const OsdWords words = osd_words(state);
    draw_words(picture, 8, words.left);
    draw_words(picture, (screen_width - width_of(words.middle)) / 2, words.middle);
    draw_words(picture, screen_width - 8 - width_of(words.right), words.right);

    const std::uint64_t end_ns = std::max(state.total_ns, state.time_ns);
    const int position = line_x(state.time_ns, end_ns);
    fill(picture, line_left, line_top, position, line_top + 3, played_colour);
    fill(picture, position + 1, line_top, line_right, line_top + 3, unplayed_colour);
    for (const PlayTick& tick : state.ticks) {
        const int x = line_x(tick.start_ns, end_ns);
        fill(picture, x, line_top - 2, x + 1, line_top + 5, mark_colour);
    }
    fill(picture, position - 1, line_top - 3, position + 1, line_top + 6, position_colour);
}

}  // namespace vga
