// The fast paths of the rasteriser against the plain walks they stand for:
// the same pixels and the same counts, on screen, across its edges and
// wholly off it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "display/raster.hpp"

namespace vga {
namespace {

// The midpoint circle as plain as it is described: eight points a pass, each
// set when it is on screen, every one counted.
std::uint64_t plain_circle(Surface& surface, Point centre, int radius, std::uint8_t attribute) {
    auto plot = [&](int x, int y) {
        if (Surface::on_screen(x, y)) surface.set(x, y, attribute);
    };
    int x = radius;
    int y = 0;
    int decision = 1 - radius;
    std::uint64_t visited = 0;
    for (;;) {
        plot(centre.x + x, centre.y + y);
        plot(centre.x - x, centre.y + y);
        plot(centre.x + x, centre.y - y);
        plot(centre.x - x, centre.y - y);
        plot(centre.x + y, centre.y + x);
        plot(centre.x - y, centre.y + x);
        plot(centre.x + y, centre.y - x);
        plot(centre.x - y, centre.y - x);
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

// The line walk one pixel at a time, for ends already on screen.
std::uint64_t plain_line(Surface& surface, Point from, Point to, std::uint8_t attribute) {
    if (from.x > to.x) std::swap(from, to);
    const int run = to.x - from.x;
    const int rise = std::abs(to.y - from.y);
    const int y_step = to.y < from.y ? -1 : 1;
    const bool x_major = rise < run;
    const int major = x_major ? run : rise;
    const int minor = x_major ? rise : run;
    int fraction = 3 * major;
    int x = from.x;
    int y = from.y;
    for (int j = 0; j <= major; ++j) {
        if (x_major) {
            surface.set(from.x + j, y, attribute);
        } else {
            surface.set(x, from.y + j * y_step, attribute);
        }
        fraction += 4 * minor;
        if (fraction >= 4 * major) {
            fraction -= 4 * major;
            if (x_major) {
                y += y_step;
            } else {
                ++x;
            }
        }
    }
    return static_cast<std::uint64_t>(major) + 1;
}

bool same_pixels(const Surface& a, const Surface& b) {
    return std::equal(a.data(), a.data() + screen_pixels, b.data());
}

TEST(RasterAgainstPlainWalk, CirclesOnAcrossAndOffTheScreen) {
    // Centres on screen, near each edge and corner, and far beyond them,
    // with every radius up to 700: each of the three paths, and the sizes
    // between them.
    const Point centres[] = {{320, 240}, {0, 0},      {639, 479},  {-1, 240},  {640, 240},     {320, -1},
                             {320, 480}, {-301, 240}, {1200, 297}, {320, 900}, {-5000, -5000}, {32767, 0}};
    for (const Point centre : centres) {
        for (int radius = 0; radius <= 700; radius += (radius < 40 ? 1 : 13)) {
            Surface fast;
            Surface plain;
            ASSERT_EQ(rasterise_circle(fast, centre, radius, 9), plain_circle(plain, centre, radius, 9))
                << centre.x << "," << centre.y << " r " << radius;
            ASSERT_TRUE(same_pixels(fast, plain)) << centre.x << "," << centre.y << " r " << radius;
        }
    }
}

TEST(RasterAgainstPlainWalk, OffScreenCircleCountsForEveryRadius) {
    for (int radius = 0; radius <= 5000; ++radius) {
        Surface fast;
        Surface plain;
        ASSERT_EQ(rasterise_circle(fast, {-radius - 1, 240}, radius, 9), plain_circle(plain, {0, 240}, radius, 9))
            << "r " << radius;
    }
}

TEST(RasterAgainstPlainWalk, LinesInEveryDirection) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x_of(0, screen_width - 1);
    std::uniform_int_distribution<int> y_of(0, screen_height - 1);
    std::uniform_int_distribution<int> near(-3, 3);
    for (int i = 0; i < 4000; ++i) {
        const Point from{x_of(random), y_of(random)};
        // Half long lines, half the one- to three-pixel ones the curves draw.
        Point to{x_of(random), y_of(random)};
        if (i % 2) to = {std::clamp(from.x + near(random), 0, 639), std::clamp(from.y + near(random), 0, 479)};
        Surface fast;
        Surface plain;
        ASSERT_EQ(rasterise_line(fast, from, to, 4), plain_line(plain, from, to, 4));
        ASSERT_TRUE(same_pixels(fast, plain)) << from.x << "," << from.y << " to " << to.x << "," << to.y;
    }
}

TEST(RasterAgainstPlainWalk, PixelRoundingAsNearbyint) {
    // Every half-integer and its neighbours across the whole range, the
    // ends of the range and values just beyond.
    for (int whole = -32769; whole <= 32768; ++whole) {
        for (const float offset : {-0.5f, 0.0f, 0.5f}) {
            const float value = static_cast<float>(whole) + offset;
            for (const float probe : {std::nextafter(value, -1e9f), value, std::nextafter(value, 1e9f)}) {
                const float nearest = std::nearbyint(probe);
                if (nearest >= -32768.0f && nearest <= 32767.0f) {
                    ASSERT_EQ(to_pixel(probe), static_cast<int>(nearest)) << probe;
                } else {
                    ASSERT_ANY_THROW(to_pixel(probe)) << probe;
                }
            }
        }
    }
}

}  // namespace
}  // namespace vga
