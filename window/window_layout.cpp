/*
 * Converts between window points, drawable pixels and pixels of the 640 x 480 picture. A pointer
 * position is scaled from window to drawable first, then looked up in the rectangle that
 * picture_area or strip_below_area gives. In the other direction, changed_box finds the picture
 * pixels that differ, and target_span tells which window pixels show a range of them. No state is
 * kept between calls, and scaling is done in integers, with products widened to 64 bits before the
 * division.
 */
#include "window/window_layout.hpp"

#include <algorithm>
#include <cstring>

#include "display/surface.hpp"

namespace vga {

int default_scale(PixelSize usable) {
    // 640k <= 0.9 w, kept in integers: 6400k <= 9w.
    const long long across = 9LL * usable.width / (10LL * screen_width);
    // For a usable area of 1920 x 1080, across is 17280 / 6400 = 2 and down is 9720 / 4800 = 2, so
    // the window opens at twice the picture's size.
    const long long down = 9LL * usable.height / (10LL * screen_height);
    return static_cast<int>(std::max(1LL, std::min(across, down)));
}

std::optional<PictureArea> strip_below_area(PixelSize drawable, Fit fit, int rows) {
    const PictureArea area = picture_area(drawable, fit);
    if (area.width <= 0 || area.height <= 0 || rows <= 0 || rows > screen_height) return std::nullopt;
    // Rounds down: 40 rows under a picture drawn 960 high take 80 pixels. One row at a height of
    // 240 comes to 0 and is refused below.
    const int height = static_cast<int>(static_cast<long long>(rows) * area.height / screen_height);
    const int below = std::max(drawable.height, 0) - (area.y + area.height);
    if (height <= 0 || height > below) return std::nullopt;
    return PictureArea{area.x, area.y + area.height, area.width, height};
}

namespace {

// The drawable's pixel under window point (x, y).
std::optional<PicturePoint> drawable_point(PixelSize window, PixelSize drawable, int x, int y) {
    if (window.width <= 0 || window.height <= 0) return std::nullopt;
    return PicturePoint{static_cast<int>(static_cast<long long>(x) * drawable.width / window.width),
                        static_cast<int>(static_cast<long long>(y) * drawable.height / window.height)};
}

// The source pixel of `columns` x `rows` that drawable pixel `point` of
// `area` shows; empty outside the area.
std::optional<PicturePoint> point_in(const PictureArea& area, PicturePoint point, int columns, int rows) {
    if (area.width <= 0 || area.height <= 0 || point.x < area.x || point.y < area.y ||
        point.x >= area.x + area.width || point.y >= area.y + area.height)
        return std::nullopt;
    // The point is inside the area here, so its offset is less than the area's width and the
    // result stays within 0 to columns - 1; the same holds for rows.
    return PicturePoint{static_cast<int>(static_cast<long long>(point.x - area.x) * columns / area.width),
                        static_cast<int>(static_cast<long long>(point.y - area.y) * rows / area.height)};
}

}  // namespace

std::optional<PicturePoint> picture_point(PixelSize window, PixelSize drawable, Fit fit, int x, int y) {
    const std::optional<PicturePoint> point = drawable_point(window, drawable, x, y);
    if (!point) return std::nullopt;
    return point_in(picture_area(drawable, fit), *point, screen_width, screen_height);
}

std::optional<PicturePoint> strip_below_point(PixelSize window, PixelSize drawable, Fit fit, int rows, int x, int y) {
    const std::optional<PicturePoint> point = drawable_point(window, drawable, x, y);
    const std::optional<PictureArea> strip = strip_below_area(drawable, fit, rows);
    if (!point || !strip) return std::nullopt;
    std::optional<PicturePoint> in_strip = point_in(*strip, *point, screen_width, rows);
    // Moves the strip's row to the matching row of the picture: with 40 rows, strip row 0 becomes
    // 440. Callers can then test the point as if the bar lay over the picture.
    if (in_strip) in_strip->y += screen_height - rows;
    return in_strip;
}

namespace {
// The first window pixel whose picture pixel is at least s: ceil(s * target / source).
int first_showing(const AxisScale& scale, int s) {
    // Adding source - 1 before dividing rounds up, which makes this the inverse of source_of. With
    // 640 pixels over 960 from offset 0, picture pixel 1 starts at window pixel 2, as window
    // pixels 0 and 1 both show picture pixel 0.
    const long long scaled = static_cast<long long>(s) * scale.target;
    return scale.offset + static_cast<int>((scaled + scale.source - 1) / scale.source);
}
}  // namespace

Span target_span(const AxisScale& scale, int from, int to) {
    if (scale.target <= 0 || scale.source <= 0) return {0, -1};
    from = std::max(from, 0);
    to = std::min(to, scale.source - 1);
    if (from > to) return {0, -1};
    // The span ends just before the first window pixel of to + 1. When the picture is shrunk it
    // can be empty: at 640 over 320, pixel 1 gives {1, 0}, as no window pixel shows it.
    return {first_showing(scale, from), first_showing(scale, to + 1) - 1};
}

std::optional<Box> changed_box(const std::uint8_t* now, const std::uint8_t* before) {
    auto row_differs = [&](int y) {
        return std::memcmp(now + y * screen_width, before + y * screen_width, screen_width) != 0;
    };
    int top = 0;
    while (top < screen_height && !row_differs(top)) ++top;
    if (top == screen_height) return std::nullopt;
    // Row top is known to differ, so the upward search stops there at the latest and needs no
    // bound of its own.
    int bottom = screen_height - 1;
    while (!row_differs(bottom)) --bottom;

    // The box starts inside out and each row can only widen it. Once a row has set left to 100,
    // later rows are compared from the left only up to column 99; right works the same way from
    // the other end.
    int left = screen_width - 1;
    int right = 0;
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* a = now + y * screen_width;
        const std::uint8_t* b = before + y * screen_width;
        // Eight bytes at a time while they are equal, then byte by byte.
        auto equal_words = [&](int from) {
            // Copied with memcpy because the pictures need not be aligned for 64-bit reads.
            std::uint64_t word_a;
            std::uint64_t word_b;
            std::memcpy(&word_a, a + from, 8);
            std::memcpy(&word_b, b + from, 8);
            return word_a == word_b;
        };
        int x = 0;
        while (x + 8 <= left && equal_words(x)) x += 8;
        while (x < left && a[x] == b[x]) ++x;
        left = std::min(left, x);
        x = screen_width - 1;
        while (x - 8 >= right && equal_words(x - 7)) x -= 8;
        while (x > right && a[x] == b[x]) --x;
        right = std::max(right, x);
    }
    return Box{left, top, right, bottom};
}

}  // namespace vga
