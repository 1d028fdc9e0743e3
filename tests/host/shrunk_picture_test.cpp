// A window smaller than the picture shows it averaged down, not with rows
// and columns left out.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/shrunk_picture.hpp"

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

}  // namespace
}  // namespace vga
