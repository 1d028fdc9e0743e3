/*
 * Turns the playback state into the bar's words and boxes, and pointer columns back into frames.
 * Drawing goes from time to column through line_x, and seeking from column to time through
 * frame_at_line; both measure against line_end_ns and the same left and right edges, so a change
 * to one has to be made in the other or clicks land beside what is drawn. Nothing is kept between
 * calls: each picture follows from the BarState and OsdExtras passed in.
 */
#include "host/window_osd.hpp"

#include <algorithm>
#include <cstdio>

#include "display/clock.hpp"
#include "display/timeline.hpp"
#include "host/picture_text.hpp"
#include "player/path_player.hpp"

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

constexpr int bar_top = screen_height - osd_height;
constexpr int text_top = bar_top + 4;
constexpr int line_top = bar_top + 27;  // the timeline, 4 rows high
constexpr int line_left = 8;
constexpr int line_right = screen_width - 9;

// The timeline ends at the range's end, or at the frame showing when that
// is further (a path still being computed).
std::uint64_t line_end_ns(const BarState& state) { return std::max(state.total_ns, state.time_ns); }

// Where virtual time `ns` lies on the timeline.
int line_x(std::uint64_t ns, std::uint64_t end_ns) {
    // An empty timeline has no length to divide by, so every time lies at its left end.
    if (end_ns == 0) return line_left;
    const std::uint64_t at = std::min(ns, end_ns);
    // Multiplying before dividing keeps the fraction: 1 s of 4 s is 623 / 4, so column 8 + 155 =
    // 163. The product fits 64 bits for timelines up to about 342 days.
    return line_left + static_cast<int>(at * static_cast<std::uint64_t>(line_right - line_left) / end_ns);
}

std::string speed_text(long double speed) {
    char text[24];
    std::snprintf(text, sizeof text, "x%g", static_cast<double>(speed));
    return text;
}


}  // namespace

OsdWords osd_words(const BarState& state, const OsdExtras& extras) {
    OsdWords words;
    words.left = extras.message.empty() ? state.scene : extras.message;
    words.middle = state.time_text();
    words.right = "frame " + std::to_string(state.frame);
    // Each prefix goes in front of the last, so the order is fixed by these two steps: "paused  x2
    // frame 5012".
    if (state.speed != 1.0L) words.right = speed_text(state.speed) + "  " + words.right;
    if (state.paused) words.right = "paused  " + words.right;
    return words;
}

// The band is rows 459 to 479, far taller than the 4-row line, and takes in the margins beside it,
// whose columns frame_at_line clamps to the ends.
bool on_timeline(int x, int y) { return x >= 0 && x < screen_width && y >= line_top - 8 && y < screen_height; }

std::uint64_t frame_at_line(const BarState& state, int x) {
    const std::uint64_t end_ns = line_end_ns(state);
    const auto along = static_cast<std::uint64_t>(std::clamp(x, line_left, line_right) - line_left);
    const std::uint64_t ns = along * end_ns / static_cast<std::uint64_t>(line_right - line_left);
    const std::uint64_t frame = frame_at_time(ns);
    // std::clamp needs its lower bound no greater than its upper, hence the max when last_frame
    // lies before first_frame.
    return std::clamp(frame, state.first_frame, std::max(state.first_frame, state.last_frame));
}

std::string hover_words(const BarState& state, int x) {
    const std::uint64_t frame = frame_at_line(state, x);
    const std::uint64_t ns = VirtualClock::present_time(frame);
    std::string play;
    // The last tick that matches wins, so the ticks have to be in order of frame; before the first
    // one the name stays empty and only the time is shown.
    for (const PlayTick& tick : state.ticks)
        if (tick.frame <= frame) play = tick.name;
    return play.empty() ? clock_text(ns) : clock_text(ns) + "  " + play;
}

void draw_osd(Surface& picture, const BarState& state, const OsdExtras& extras) {
    draw_bar(picture, state, extras);
    draw_hover_label(picture, state, extras, bar_top);
}

void draw_hover_label(Surface& picture, const BarState& state, const OsdExtras& extras, int above_row) {
    if (!extras.hover_x) return;
    const int at = std::clamp(*extras.hover_x, line_left, line_right);
    const std::string words = hover_words(state, *extras.hover_x);
    const int width = text_width(words) + 8;
    // Centred on the pointer but kept inside the picture: at column 8 a label 100 wide would start
    // at -42 and is moved to 0. The words must fit the picture's width for these bounds to hold.
    const int left = std::clamp(at - width / 2, 0, screen_width - width);
    const int top = above_row - hover_label_height;
    fill_box(picture, left, top, left + width - 1, above_row - 1, bar_colour);
    fill_box(picture, left, top, left + width - 1, top, edge_colour);
    draw_text(picture, left + 4, top + 3, words, text_colour);
}

void draw_bar(Surface& picture, const BarState& state, const OsdExtras& extras) {
    fill_box(picture, 0, bar_top, screen_width - 1, screen_height - 1, bar_colour);
    fill_box(picture, 0, bar_top, screen_width - 1, bar_top, edge_colour);
    const OsdWords words = osd_words(state, extras);
    draw_text(picture, 8, text_top, words.left, text_colour);
    draw_text(picture, (screen_width - text_width(words.middle)) / 2, text_top, words.middle, text_colour);
    draw_text(picture, screen_width - 8 - text_width(words.right), text_top, words.right, text_colour);

    const std::uint64_t end_ns = line_end_ns(state);
    const int position = line_x(state.time_ns, end_ns);
    fill_box(picture, line_left, line_top, position, line_top + 3, played_colour);
    fill_box(picture, position + 1, line_top, line_right, line_top + 3, unplayed_colour);
    for (const PlayTick& tick : state.ticks) {
        const int x = line_x(tick.start_ns, end_ns);
        fill_box(picture, x, line_top - 2, x + 1, line_top + 5, mark_colour);
    }
    // Drawn after the scene marks, so the position stays visible where they meet; the hover line
    // comes last and covers both.
    fill_box(picture, position - 1, line_top - 3, position + 1, line_top + 6, position_colour);
    if (extras.hover_x) {
        const int at = std::clamp(*extras.hover_x, line_left, line_right);
        fill_box(picture, at, line_top - 3, at, line_top + 6, hover_colour);
    }
}

}  // namespace vga
