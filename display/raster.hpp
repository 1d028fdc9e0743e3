// The drawing operations on a surface, in whole pixels. Each returns the work
// it did, which the virtual clock charges.
#pragma once

#include <cfloat>
#include <cstdint>

#include "display/surface.hpp"

namespace vga {

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

// A single-precision coordinate or radius as a pixel: nearest, ties to even;
// outside -32768..32767 stops the program with "Overflow".
int to_pixel_outside(float coordinate);  // the rare values, out of line
inline int to_pixel(float coordinate) {
#if FLT_EVAL_METHOD == 0
    // Every value in this range rounds into -32768..32767 and lies below
    // 2^22 in magnitude, where adding and taking away 1.5 * 2^23 leaves the
    // nearest whole number in the default rounding, ties to even, exactly
    // as nearbyint does, without a call.
    if (coordinate >= -32768.5f && coordinate < 32767.5f) {
        constexpr float shift = 12582912.0f;
        return static_cast<int>((coordinate + shift) - shift);
    }
#endif
    return to_pixel_outside(coordinate);
}

// Solid line, both ends included, clipped to the screen. Returns the pixels
// set: one more than the longer of the clipped line's two extents, 0 when
// nothing of it is on screen.
std::uint64_t rasterise_line(Surface& surface, Point from, Point to, std::uint8_t attribute);

// Every pixel between the corners, both inclusive, in either corner order,
// clamped to the screen. Returns the pixels filled.
std::uint64_t rasterise_box(Surface& surface, Point corner1, Point corner2, std::uint8_t attribute);

// The midpoint walk of a circle of `radius`: calls pass(x, y) for every
// pass, whose eight points are (+-x, +-y) and (+-y, +-x), and returns the
// points visited. The outline and the count of its pixels take the same walk.
template <class Pass>
inline std::uint64_t walk_circle_passes(int radius, Pass&& pass) {
    int x = radius;
    int y = 0;
    int decision = 1 - radius;
    std::uint64_t visited = 0;
    for (;;) {
        pass(x, y);
        visited += 8;
        if (y >= x) break;
        if (decision >= 0) {
            decision += 2 * (y - x) + 5;
            --x;
        } else {
            decision += 2 * y + 3;
        }
        ++y;
    }
    return visited;
}

// Midpoint circle outline; off-screen points are skipped. Returns the points
// the loop visited, on screen or not (8 per pass): a circle wholly off screen
// sets nothing but counts them all the same.
std::uint64_t rasterise_circle(Surface& surface, Point centre, int radius, std::uint8_t attribute);

}  // namespace vga
