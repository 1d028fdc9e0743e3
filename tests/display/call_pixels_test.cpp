// The pixels one call set, each counted once: a circle's against the
// pixels it changes on an empty screen, wherever it lies; a print's and its
// first cell on the cases of the text rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "display/call_pixels.hpp"

namespace vga {
namespace {

std::uint64_t changed_by_circle(Point centre, int radius) {
    Surface surface;
    surface.fill(0);
    rasterise_circle(surface, centre, radius, 1);
    std::uint64_t changed = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) changed += surface.at(x, y);
    return changed;
}

TEST(CallPixels, ACircleCountsEachPixelItSetsOnce) {
    // Small radii meet every way the walk can end (on the diagonal, or one
    // past it); the centres put the circle inside, across each edge and
    // corner, and wholly off the screen.
    const Point centres[] = {{320, 240}, {0, 0}, {639, 479}, {-3, 240}, {320, 482}, {5, 470}, {800, 240}, {-50, -50}};
    for (const Point centre : centres) {
        for (int radius = 0; radius <= 40; ++radius) {
            SCOPED_TRACE(testing::Message() << "centre " << centre.x << ", " << centre.y << " radius " << radius);
            EXPECT_EQ(circle_pixels_set(centre, radius), changed_by_circle(centre, radius));
        }
    }
    for (const int radius : {100, 255, 300, 1000}) {
        SCOPED_TRACE(radius);
        EXPECT_EQ(circle_pixels_set({320, 240}, radius), changed_by_circle({320, 240}, radius));
        EXPECT_EQ(circle_pixels_set({800, 240}, radius), changed_by_circle({800, 240}, radius));
    }
    EXPECT_EQ(circle_pixels_set({100, 100}, 0), 1u);
    EXPECT_EQ(circle_pixels_set({100, 100}, 1), 4u);
}

TEST(CallPixels, APrintCountsItsCellsAndTheRowsItScrolled) {
    constexpr std::uint64_t cell = 8 * 16;
    constexpr std::uint64_t region = 640 * 464;
    struct Case {
        TextCursor before;
        std::size_t length;
        TextCursor first;
        std::uint64_t pixels;
    };
    const Case cases[] = {
        // 94 characters from (1, 1): row 1 full, 14 on row 2; no scroll.
        {{1, 1}, 94, {1, 1}, 94 * cell},
        // Longer than the rest of the row: a line break first.
        {{1, 75}, 10, {2, 1}, 10 * cell},
        // Just fits the rest of the row.
        {{1, 75}, 6, {1, 75}, 6 * cell},
        {{5, 10}, 0, {5, 10}, 0},
        // From row 29 the closing line break scrolls rows 1 to 29.
        {{29, 1}, 5, {29, 1}, region},
        // The break first from row 29 scrolls, and the text stays on row 29.
        {{29, 78}, 5, {29, 1}, region},
        // On row 30, outside the scrolling region: its characters count too.
        {{30, 76}, 5, {30, 76}, region + 5 * cell},
        {{30, 1}, 85, {30, 1}, region + 80 * cell},
        // Too long for row 30's rest: the break first leaves row 30 untouched.
        {{30, 76}, 6, {29, 1}, region},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.row << ", " << c.before.column << " length " << c.length);
        const TextCursor first = first_cell(c.before, c.length);
        EXPECT_EQ(first.row, c.first.row);
        EXPECT_EQ(first.column, c.first.column);
        // The scrolls as the print makes them.
        Surface surface;
        TextCursor cursor = c.before;
        const PrintWork work = print_at_cursor(surface, cursor, std::string(c.length, 'x'));
        EXPECT_EQ(print_pixels_set(c.before, c.length, work.scrolls), c.pixels);
    }
}

}  // namespace
}  // namespace vga
