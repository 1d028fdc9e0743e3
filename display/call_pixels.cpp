#include "display/call_pixels.hpp"

#include <algorithm>
#include <memory>

#include "display/raster.hpp"
#include "display/surface.hpp"

namespace vga {

namespace {

// How many of the points (cx +- a, cy +- b) lie on the screen, each once:
// with a or b 0 the signs give the same point.
std::uint64_t images_on_screen(Point centre, int a, int b) {
    const auto on = [](int value, int size) { return value >= 0 && value < size ? 1U : 0U; };
    const unsigned columns =
        a == 0 ? on(centre.x, screen_width) : on(centre.x - a, screen_width) + on(centre.x + a, screen_width);
    const unsigned rows =
        b == 0 ? on(centre.y, screen_height) : on(centre.y - b, screen_height) + on(centre.y + b, screen_height);
    return std::uint64_t{columns} * rows;
}

}  // namespace

std::uint64_t circle_pixels_set(Point centre, int radius) {
    // The walk's passes (x, y) have y = 0, 1, 2, ... and y < x until the
    // last; the circle is every (+-x, +-y) and (+-y, +-x). Within the
    // passes, and within their mirror images (y, x), no point comes twice,
    // and a pass meets a mirrored one only at the end: a last pass on the
    // diagonal is its own mirror, and a last pass (y - 1, y) after one at
    // (y, y - 1) is that pass mirrored, and mirrors it.
    int x = -1, y = -1, previous_x = -1;
    std::uint64_t pixels = 0;
    walk_circle_passes(radius, [&](int pass_x, int pass_y) {
        pixels += images_on_screen(centre, pass_x, pass_y) + images_on_screen(centre, pass_y, pass_x);
        previous_x = x;
        x = pass_x;
        y = pass_y;
    });
    if (x == y) return pixels - images_on_screen(centre, x, y);
    if (x == y - 1 && previous_x == y) return pixels - images_on_screen(centre, x, y) - images_on_screen(centre, y, x);
    return pixels;
}

TextCursor first_cell(const TextCursor& before, std::size_t length) {
    const auto room = static_cast<std::size_t>(text_columns + 1 - before.column);
    if (length == 0 || length <= room || before.column == 1) return before;
    return {before.row >= scroll_rows ? scroll_rows : before.row + 1, 1};
}

std::uint64_t print_pixels_set(const TextCursor& before, std::size_t length, std::uint64_t scrolls) {
    constexpr std::uint64_t cell = cell_width * cell_height;
    if (scrolls == 0) return cell * length;
    // Row 30 lies outside the scrolling region: only characters printed on
    // it before the first line break set pixels the scrolls do not.
    std::uint64_t below_region = 0;
    if (before.row == text_rows && first_cell(before, length).row == text_rows)
        below_region = std::min(length, static_cast<std::size_t>(text_columns + 1 - before.column));
    return std::uint64_t{screen_width} * (scroll_rows * cell_height) + cell * below_region;
}

bool sets_pixel(const DisplayCall& call, Point pixel) {
    if (!Surface::on_screen(pixel.x, pixel.y)) return false;
    const auto between = [&](int x1, int y1, int x2, int y2) {
        return std::min(x1, x2) <= pixel.x && pixel.x <= std::max(x1, x2) && std::min(y1, y2) <= pixel.y &&
               pixel.y <= std::max(y1, y2);
    };
    const Point first{call.at[0], call.at[1]};
    const Point second{call.at[2], call.at[3]};
    const int radius = call.at[2];
    // A box sets all it covers, a cleared screen everything; a line or a
    // circle sets nothing outside the box around it, and within it, as a
    // text does, the pixels it set are found by drawing it again.
    if (call.operation == operation("fill_box")) return between(first.x, first.y, second.x, second.y);
    if (call.operation == operation("clear_screen")) return true;
    if (call.operation == operation("draw_line") && !between(first.x, first.y, second.x, second.y)) return false;
    if (call.operation == operation("draw_circle") &&
        !between(first.x - radius, first.y - radius, first.x + radius, first.y + radius))
        return false;
    if (call.operation != operation("draw_line") && call.operation != operation("draw_circle") &&
        call.operation != operation("print_text"))
        return false;

    // Drawn again with colour 0 on a surface where only `pixel` holds the
    // mark, which no drawing leaves (a text's glyphs are 0 and 15): any
    // pixel that call sets, or a scroll moves, loses it.
    constexpr std::uint8_t mark = 0xFF;
    thread_local const std::unique_ptr<Surface> surface = std::make_unique<Surface>();
    Surface& again = *surface;
    again.set(pixel.x, pixel.y, mark);
    if (call.operation == operation("draw_line")) {
        rasterise_line(again, first, second, 0);
    } else if (call.operation == operation("draw_circle")) {
        rasterise_circle(again, first, radius, 0);
    } else {
        TextCursor cursor = call.before;
        print_at_cursor(again, cursor, call.text);
    }
    const bool set = again.at(pixel.x, pixel.y) != mark;
    again.set(pixel.x, pixel.y, 0);
    return set;
}

}  // namespace vga
