/*
 * Builds the help text from the control table and paints it, or the one-line hint, straight onto
 * the surface passed in. The help box is measured from the same lines that are then drawn. Boxes
 * are filled before their text, since later drawing covers earlier.
 */
#include "window/window_help.hpp"

#include <algorithm>

#include "window/picture_text.hpp"
#include "player/controls.hpp"
#include "player/front.hpp"

namespace vga {

namespace {

constexpr std::uint8_t box_colour = 1;
constexpr std::uint8_t edge_colour = 9;
constexpr std::uint8_t heading_colour = 14;
constexpr std::uint8_t text_colour = 15;

}  // namespace

std::vector<std::string> help_lines() {
    std::vector<std::string> lines{"Keys (any key or click closes this)"};
    const std::string help = key_help(Door::window, "");
    for (std::size_t from = 0; from < help.size();) {
        const std::size_t end = help.find('\n', from);
        lines.push_back(help.substr(from, end - from));
        // A final newline adds no empty line, because the loop ends once from reaches the size;
        // blank lines in between are kept.
        from = end == std::string::npos ? help.size() : end + 1;
    }
    return lines;
}

void draw_help(Surface& picture) {
    const std::vector<std::string> lines = help_lines();
    std::size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    // Leaves 8 pixels on each side and, below, 6 rows above and under the text. With 8-pixel
    // glyphs a longest line of 40 characters gives width 336 and left 152. The caps keep left and
    // top from going negative.
    const int width = std::min(static_cast<int>(widest) * glyph_width + 16, screen_width);
    const int height = std::min(static_cast<int>(lines.size()) * glyph_height + 12, screen_height);
    const int left = (screen_width - width) / 2;
    const int top = (screen_height - height) / 2;
    fill_box(picture, left, top, left + width - 1, top + height - 1, box_colour);
    fill_box(picture, left, top, left + width - 1, top, edge_colour);
    fill_box(picture, left, top + height - 1, left + width - 1, top + height - 1, edge_colour);
    for (std::size_t i = 0; i < lines.size(); ++i)
        draw_text(picture, left + 8, top + 6 + static_cast<int>(i) * glyph_height, lines[i],
                  i == 0 ? heading_colour : text_colour);
}

void draw_hint(Surface& picture) {
    const int width = text_width(Front::hint_words) + 16;
    const int left = (screen_width - width) / 2;
    const int top = screen_height - hint_height;
    fill_box(picture, left, top, left + width - 1, screen_height - 1, 0);
    draw_text(picture, left + 8, top + 4, Front::hint_words, text_colour);
}

}  // namespace vga
