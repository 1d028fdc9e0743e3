/*
 * Paints the playback bar, the pointer's label and the message box from a FrontView, and maps
 * pointer positions back to the timeline. Drawing and pointer lookup share the same layout
 * constants, so a click lands where the line is drawn. The view's words go through font_text
 * before they are measured, because the conversion can change their length in bytes. draw_osd
 * places the label directly above the bar; a caller that shows the bar elsewhere uses the two
 * parts itself.
 */
#include "window/window_osd.hpp"

#include <algorithm>
#include <cmath>

#include "display/cp437.hpp"
#include "window/picture_text.hpp"

namespace vga {

namespace {

constexpr std::uint8_t bar_colour = 0;
constexpr std::uint8_t edge_colour = 8;
constexpr std::uint8_t text_colour = 15;
constexpr std::uint8_t played_colour = 7;
constexpr std::uint8_t unplayed_colour = 8;
constexpr std::uint8_t mark_colour = 14;
constexpr std::uint8_t position_colour = 12;
constexpr std::uint8_t hover_colour = 15;

// In a picture 480 rows high the bar starts at row 440, its text at 444 and the timeline at 467.
constexpr int bar_top = screen_height - osd_height;
constexpr int text_top = bar_top + 4;
constexpr int line_top = bar_top + 27;  // the timeline, 4 rows high
constexpr int line_left = 8;
constexpr int line_right = screen_width - 9;

// Where a share of the timeline (0 to 1) lies on it.
int line_x(double share) {
    // Shares outside 0 to 1 are held at the ends, columns 8 and 631. A share of 0.5 gives 8 +
    // floor(311.5) = 319.
    return line_left + static_cast<int>(std::floor(std::clamp(share, 0.0, 1.0) * (line_right - line_left)));
}

// The front's words in the font's code page: UTF-8 characters it lacks
// are drawn as the nearest it has (the speed's × as x).
std::string font_text(std::string_view words) {
    std::string text;
    for (std::size_t at = 0; at < words.size();) {
        const std::optional<Utf8Character> character = decode_utf8(words, at);
        if (!character) {
            // A byte that does not decode costs one question mark, and moving on by a single byte
            // lets decoding resume at the next valid character.
            text += '?';
            ++at;
            continue;
        }
        at += character->length;
        if (character->code_point == U'\u00d7') {
            text += 'x';
        } else if (const std::optional<char> byte = cp437_byte(character->code_point)) {
            text += *byte;
        } else {
            text += '?';
        }
    }
    return text;
}

}  // namespace

// The distance between the end columns, 623, so that timeline_along at the last column gives the
// full span.
const std::int64_t timeline_span = line_right - line_left;

bool on_timeline(int x, int y) { return x >= 0 && x < screen_width && y >= line_top - 8 && y < screen_height; }

// The band that on_timeline accepts is wider than the line, so columns in the margins count as its
// start or end.
std::int64_t timeline_along(int x) { return std::clamp(x, line_left, line_right) - line_left; }

void draw_osd(Surface& picture, const FrontView& view) {
    draw_bar(picture, view);
    draw_hover_label(picture, view, bar_top);
}

void draw_hover_label(Surface& picture, const FrontView& view, int above_row) {
    if (!view.hover) return;
    const int at = line_x(view.hover->share);
    const std::string words = font_text(view.hover->words);
    const int width = text_width(words) + 8;
    // Centres the label on the pointer but keeps it inside the picture: a label 100 wide at column
    // 631 would start at 581 and is moved to 540.
    const int left = std::clamp(at - width / 2, 0, screen_width - width);
    const int top = above_row - hover_label_height;
    fill_box(picture, left, top, left + width - 1, above_row - 1, bar_colour);
    fill_box(picture, left, top, left + width - 1, top, edge_colour);
    draw_text(picture, left + 4, top + 3, words, text_colour);
}

void draw_bar(Surface& picture, const FrontView& view) {
    fill_box(picture, 0, bar_top, screen_width - 1, screen_height - 1, bar_colour);
    fill_box(picture, 0, bar_top, screen_width - 1, bar_top, edge_colour);
    const std::string left = font_text(view.left), middle = font_text(view.time), right = font_text(view.right);
    draw_text(picture, 8, text_top, left, text_colour);
    draw_text(picture, (screen_width - text_width(middle)) / 2, text_top, middle, text_colour);
    draw_text(picture, screen_width - 8 - text_width(right), text_top, right, text_colour);

    // From here the order of drawing decides what stays visible: scene marks cover the line, the
    // position marker covers the marks, and the pointer's one-column line covers them all.
    const int position = line_x(view.position);
    fill_box(picture, line_left, line_top, position, line_top + 3, played_colour);
    fill_box(picture, position + 1, line_top, line_right, line_top + 3, unplayed_colour);
    for (const TickMark& tick : view.ticks) {
        const int x = line_x(tick.share);
        fill_box(picture, x, line_top - 2, x + 1, line_top + 5, mark_colour);
    }
    fill_box(picture, position - 1, line_top - 3, position + 1, line_top + 6, position_colour);
    if (view.hover) {
        const int at = line_x(view.hover->share);
        fill_box(picture, at, line_top - 3, at, line_top + 6, hover_colour);
    }
}

void draw_message(Surface& picture, const FrontView& view) {
    if (view.message.empty()) return;
    const std::string words = font_text(view.message);
    // Allows 8 pixels on either side of the words and never goes past the picture's right edge.
    const int width = std::min(text_width(words) + 16, screen_width);
    fill_box(picture, 0, 0, width - 1, message_height - 1, bar_colour);
    fill_box(picture, 0, message_height - 1, width - 1, message_height - 1, edge_colour);
    draw_text(picture, 8, 4, words, text_colour);
}

}  // namespace vga
