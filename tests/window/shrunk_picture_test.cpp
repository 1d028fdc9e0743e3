// A window smaller than the picture shows it averaged down, not with rows
// and columns left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "window/shrunk_picture.hpp"

namespace vga {
namespace {

Surface striped_rows(std::uint8_t even, std::uint8_t odd) {
    Surface surface;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) surface.set(x, y, y % 2 == 0 ? even : odd);
    return surface;
}

Surface striped_columns(std::uint8_t even, std::uint8_t odd) {
    Surface surface;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) surface.set(x, y, x % 2 == 0 ? even : odd);
    return surface;
}

bool all_are(const std::vector<Rgb>& picture, Rgb colour) {
    return std::all_of(picture.begin(), picture.end(), [&](const Rgb& c) { return c == colour; });
}

TEST(ShrunkPicture, EveryPixelIsTheMeanOfTheAreaItCovers) {
    struct Case {
        const char* what;
        Surface surface;
        int width, height;
        Rgb everywhere;
    };
    const Case cases[] = {
        // Nearest-neighbour would keep only the white rows, or only the black.
        {"white and black rows at half size", striped_rows(15, 0), 320, 240, {128, 128, 128}},
        {"white and black columns at half size", striped_columns(15, 0), 320, 240, {128, 128, 128}},
        {"red and blue rows at half size", striped_rows(4, 1), 320, 240, {85, 0, 85}},
        // 640 / 213 and 480 / 160: three rows under each window row, one white.
        {"one white row in three", [] {
             Surface surface;
             for (int y = 0; y < screen_height; y += 3)
                 for (int x = 0; x < screen_width; ++x) surface.set(x, y, 15);
             return surface;
         }(), 320, 160, {85, 85, 85}},
        {"one colour stays that colour at any size", striped_rows(6, 6), 333, 250, {170, 85, 0}},
        {"down to a single pixel", striped_rows(15, 0), 1, 1, {128, 128, 128}},
    };
    for (const Case& c : cases) {
        const std::vector<Rgb> picture = shrunk_picture(c.surface, c.width, c.height);
        ASSERT_EQ(picture.size(), static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height)) << c.what;
        EXPECT_TRUE(all_are(picture, c.everywhere)) << c.what;
    }
}

TEST(ShrunkPicture, AThinLineStaysWhereItWasAtPartStrength) {
    // A white one-pixel line at row 301 of 480, shown 400 x 300: window rows
    // cover 1.6 picture rows, so the line falls under window row 188
    // (rows 300.8 to 302.4) and nowhere else.
    Surface surface;
    for (int x = 0; x < screen_width; ++x) surface.set(x, 301, 15);
    const std::vector<Rgb> picture = shrunk_picture(surface, 400, 300);
    for (int y = 0; y < 300; ++y) {
        const Rgb& colour = picture[static_cast<std::size_t>(y) * 400 + 17];
        if (y == 188) {
            EXPECT_EQ(colour, (Rgb{159, 159, 159})) << "255 / 1.6";
        } else {
            EXPECT_EQ(colour, (Rgb{0, 0, 0})) << "row " << y;
        }
    }
}

// Each picture pixel in a colour of its own: (x + y) % 16, neighbours differ.
Surface diagonal_colours() {
    Surface surface;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) surface.set(x, y, static_cast<std::uint8_t>((x + y) % 16));
    return surface;
}

TEST(FittedPicture, SharpAndEvenAsAWholeFactorEnlargementReducedSmoothly) {
    // 1024 x 768 is 1.6 times the picture (twice, then 0.8 of that): a
    // window pixel inside one picture pixel has its colour unmixed, one
    // across an edge mixes only the two pixels there.
    const Surface surface = diagonal_colours();
    const std::vector<Rgb> picture = shrunk_picture(surface, 1024, 768);
    int sharp = 0;
    for (int y = 0; y < 768; ++y) {
        const int top = y * 480 / 768;
        const int bottom = ((y + 1) * 480 - 1) / 768;
        for (int x = 0; x < 1024; ++x) {
            const int left = x * 640 / 1024;
            const int right = ((x + 1) * 640 - 1) / 1024;
            const Rgb got = picture[static_cast<std::size_t>(y) * 1024 + static_cast<std::size_t>(x)];
            ASSERT_LE(right - left, 1);
            ASSERT_LE(bottom - top, 1);
            if (left == right && top == bottom) {
                ASSERT_EQ(got, palette[(left + top) % 16]) << x << ", " << y;
                ++sharp;
                continue;
            }
            Rgb lowest{255, 255, 255};
            Rgb highest{0, 0, 0};
            for (const int sy : {top, bottom}) {
                for (const int sx : {left, right}) {
                    const Rgb c = palette[(sx + sy) % 16];
                    lowest = {std::min(lowest.red, c.red), std::min(lowest.green, c.green), std::min(lowest.blue, c.blue)};
                    highest = {std::max(highest.red, c.red), std::max(highest.green, c.green),
                               std::max(highest.blue, c.blue)};
                }
            }
            ASSERT_TRUE(got.red >= lowest.red && got.red <= highest.red && got.green >= lowest.green &&
                        got.green <= highest.green && got.blue >= lowest.blue && got.blue <= highest.blue)
                << x << ", " << y;
        }
    }
    EXPECT_GE(sharp, 1024 * 768 / 4);  // half the rows and half the columns lie inside one pixel

    // Even: each picture column, alone in white, brings the same light to a
    // window row, 1.6 pixels' worth, wherever it is (to the rounding of the
    // three window pixels it reaches).
    for (int column = 0; column < screen_width; column += 3) {
        Surface one;
        for (int y = 0; y < screen_height; ++y) one.set(column, y, 15);
        const std::vector<Rgb> fitted = shrunk_picture(one, 1024, 768);
        int light = 0;
        for (int x = 0; x < 1024; ++x) light += fitted[static_cast<std::size_t>(2) * 1024 + static_cast<std::size_t>(x)].red;
        ASSERT_NEAR(light, 1.6 * 255, 2) << "column " << column;
    }
}

TEST(FittedPicture, AChangedBoxUpdatesJustWhatItReaches) {
    Surface surface = diagonal_colours();
    for (const PixelSize size : {PixelSize{1024, 768}, PixelSize{1600, 1200}, PixelSize{320, 240}, PixelSize{333, 250}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        ResampledPicture kept(size.width, size.height);
        kept.update(surface, {0, 0, screen_width - 1, screen_height - 1});
        Surface changed = surface;
        for (int y = 100; y <= 120; ++y)
            for (int x = 200; x <= 203; ++x) changed.set(x, y, 15);
        const Box drawn = kept.update(changed, {200, 100, 203, 120});
        // What it redrew covers the box's pixels, and no more than one window pixel past them.
        EXPECT_LE(drawn.x1, 200 * size.width / screen_width);
        EXPECT_GE(drawn.x2, (204 * size.width - 1) / screen_width);
        EXPECT_GE(drawn.x1, 200 * size.width / screen_width - 1);
        EXPECT_LE(drawn.x2, (204 * size.width - 1) / screen_width + 1);
        // And the result is that of resampling the changed picture anew.
        EXPECT_EQ(kept.pixels(), shrunk_picture(changed, size.width, size.height));
    }
}

// A frame's changes reach the resampled picture span by span, as the
// window finds them. A window pixel over many picture pixels (all 480 rows
// in a window one pixel tall) is worked out once for the frame, not once
// for each span under it: the frame reads no more than resampling the
// whole picture does, each picture pixel once for each window pixel over
// it, which is at most (640 + width - 1) x (480 + height - 1) reads.
TEST(FittedPicture, AFramesSpansCostNoMoreThanResamplingTheWholePicture) {
    struct Changes {
        const char* what;
        // Calls back (x1, x2, y) for each span of the frame.
        void (*spans)(const std::function<void(int, int, int)>&);
    };
    const Changes changes[] = {
        {"every row changed across, one span a row",
         [](const std::function<void(int, int, int)>& span) {
             for (int y = 0; y < screen_height; ++y) span(0, screen_width - 1, y);
         }},
        {"every other pixel changed, one span each",
         [](const std::function<void(int, int, int)>& span) {
             for (int y = 0; y < screen_height; ++y)
                 for (int x = y % 2; x < screen_width; x += 2) span(x, x, y);
         }},
        {"one column changed, one span a row",
         [](const std::function<void(int, int, int)>& span) {
             for (int y = 0; y < screen_height; ++y) span(300, 300, y);
         }},
    };
    const Surface before = diagonal_colours();
    for (const PixelSize size : {PixelSize{320, 1}, PixelSize{2, 480}, PixelSize{1, 1}, PixelSize{333, 250},
                                 PixelSize{1024, 768}}) {
        for (const Changes& frame : changes) {
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", " << frame.what);
            // The frame: the spans' pixels in other colours.
            Surface after = before;
            frame.spans([&](int x1, int x2, int y) {
                for (int x = x1; x <= x2; ++x) after.set(x, y, static_cast<std::uint8_t>((x * 3 + y * 5 + 1) % 16));
            });
            ResampledPicture kept(size.width, size.height);
            kept.update(before, {0, 0, screen_width - 1, screen_height - 1});
            const std::uint64_t whole = kept.pixels_read();
            const auto bound = static_cast<std::uint64_t>(screen_width + size.width - 1) *
                               static_cast<std::uint64_t>(screen_height + size.height - 1);
            EXPECT_LE(whole, bound);
            Box marked{size.width, size.height, -1, -1};
            frame.spans([&](int x1, int x2, int y) {
                const Box reached = kept.mark({x1, y, x2, y});
                marked = {std::min(marked.x1, reached.x1), std::min(marked.y1, reached.y1),
                          std::max(marked.x2, reached.x2), std::max(marked.y2, reached.y2)};
            });
            std::vector<int> told(static_cast<std::size_t>(size.height), 0);
            kept.settle(after, [&](int row, int first, int last) {
                ++told[static_cast<std::size_t>(row)];
                EXPECT_GE(first, marked.x1);
                EXPECT_LE(last, marked.x2);
            });
            EXPECT_LE(kept.pixels_read() - whole, bound);
            // Each row the spans reached is told once, and no other.
            for (int y = 0; y < size.height; ++y)
                EXPECT_EQ(told[static_cast<std::size_t>(y)], y >= marked.y1 && y <= marked.y2 ? 1 : 0) << "row " << y;
            EXPECT_EQ(kept.pixels(), shrunk_picture(after, size.width, size.height));
            // Settled, nothing is left to work out.
            const std::uint64_t settled = kept.pixels_read();
            kept.settle(after);
            EXPECT_EQ(kept.pixels_read(), settled);
        }
    }
}

}  // namespace
}  // namespace vga
