// The drawing operations on a surface, in whole pixels. Each returns the work
// it did, which the virtual clock charges.
#pragma once

#include <cstdint>

#include "display/surface.hpp"

namespace vga {

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

// A single-precision coordinate or radius as a pixel: nearest, ties to even;
// outside -32768..32767 stops the program with "Overflow".
int to_pixel(float coordinate);

// Solid line, both ends included, clipped to the screen. Returns the pixels
// set: M + 1 for the clipped line, 0 when nothing of it is on screen.
std::uint64_t rasterise_line(Surface& surface, Point from, Point to, std::uint8_t attribute);

// Every pixel between the corners, both inclusive, in either corner order,
// clamped to the screen. Returns the pixels filled.
std::uint64_t rasterise_box(Surface& surface, Point corner1, Point corner2, std::uint8_t attribute);

// Midpoint circle outline; off-screen points are skipped. Returns the points
// the loop visited, on screen or not (8 per pass).
std::uint64_t rasterise_circle(Surface& surface, Point centre, int radius, std::uint8_t attribute);

}  // namespace vga
