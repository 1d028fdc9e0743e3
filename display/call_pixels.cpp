#include "display/call_pixels.hpp"

#include <algorithm>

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

}  // namespace vga
