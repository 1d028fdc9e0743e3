// The drawing operations, checked through the pixels they set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "numeric/fatal.hpp"
#include "display/raster.hpp"

namespace vga {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels set_pixels(const Surface& surface) {
    Pixels pixels;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (surface.at(x, y) != 0) pixels.insert({x, y});
    return pixels;
}

struct LineCase {
    const char* what;
    Point from, to;
    Pixels expected;
};

// Shown by the description alone: the raw bytes would hold heap addresses.
void PrintTo(const LineCase& line, std::ostream* out) { *out << line.what; }

class LineWalk : public testing::TestWithParam<LineCase> {};

TEST_P(LineWalk, SetsExactlyThesePixels) {
    const LineCase& line = GetParam();
    for (const bool reversed : {false, true}) {
        Surface surface;
        const auto count =
            reversed ? rasterise_line(surface, line.to, line.from, 4) : rasterise_line(surface, line.from, line.to, 4);
        EXPECT_EQ(set_pixels(surface), line.expected) << line.what << (reversed ? " (reversed)" : "");
        EXPECT_EQ(count, line.expected.size()) << line.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Raster, LineWalk,
    testing::Values(
        LineCase{"shallow, the three-quarter bias", {0, 0}, {4, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        LineCase{"shallow rising", {0, 4}, {4, 3}, {{0, 4}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},
        LineCase{"steep", {0, 0}, {1, 4}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        LineCase{"steep, walked from the smaller x upwards", {2, 0}, {0, 4}, {{0, 4}, {1, 3}, {1, 2}, {2, 1}, {2, 0}}},
        LineCase{"equal extents take y as the major axis", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        LineCase{"vertical", {5, 2}, {5, 5}, {{5, 2}, {5, 3}, {5, 4}, {5, 5}}},
        LineCase{"one pixel", {7, 9}, {7, 9}, {{7, 9}}},
        LineCase{"clipped onto the left edge, exact half to even 0", {-1, 0}, {1, 1}, {{0, 0}, {1, 1}}},
        LineCase{"clipped onto the left edge, exact half to even 2", {-1, 1}, {1, 2}, {{0, 2}, {1, 2}}},
        LineCase{"clipped through a corner", {-2, -2}, {2, 2}, {{0, 0}, {1, 1}, {2, 2}}},
        LineCase{"passes beside the corner", {-10, 5}, {5, -10}, {}},
        LineCase{"wholly above the screen", {0, -5}, {640, -5}, {}},
        LineCase{"wholly right of the screen", {640, 0}, {700, 479}, {}}),
    // The description as the test's name, in letters and digits only, so
    // that ctest -R can pick a case.
    [](const testing::TestParamInfo<LineCase>& case_info) {
        std::string name;
        bool capital = true;
        for (const char* c = case_info.param.what; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
                capital = false;
            } else {
                capital = true;
            }
        }
        return name;
    });

// An end is moved onto an edge along the line to the other end as it
// stands, so once the first end has been moved and rounded, the second is
// measured from it: the clipped ends can lie more than half a pixel off the
// true line, and which end lies off first matters. The frames depend on
// this; the second case is the one the display fuzzer met.
TEST(Raster, ClippingMeasuresEachMoveFromTheEndsAsTheyStand) {
    struct Case {
        Point from, to;
        Pixels expected;
    };
    const std::vector<Case> cases = {
        // (-12, 2) meets the left edge at y = 1/2, rounded to 0; from (0, 0)
        // the line to (12, -1) meets the top at x = 0.
        {{-12, 2}, {12, -1}, {{0, 0}}},
        // The other way round: (12, -1) meets the top at x = 4 first.
        {{12, -1}, {-12, 2}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
    };
    for (const Case& line : cases) {
        Surface surface;
        EXPECT_EQ(rasterise_line(surface, line.from, line.to, 4), line.expected.size());
        EXPECT_EQ(set_pixels(surface), line.expected) << line.from.x << "," << line.from.y;
    }
    // (596, 596) is moved to (581, 479) first; the true line meets the top
    // at x = 517.23, the line from (581, 479) at 517.60.
    Surface surface;
    EXPECT_EQ(rasterise_line(surface, {596, 596}, {257, -1969}, 4), 480u);
    EXPECT_EQ(surface.at(581, 479), 4);
    EXPECT_EQ(surface.at(518, 0), 4);
    EXPECT_EQ(surface.at(517, 0), 0);
}

TEST(Raster, LineReachingColumn640StopsAtTheLastColumn) {
    Surface surface;
    EXPECT_EQ(rasterise_line(surface, {0, 10}, {640, 10}, 7), 640u);
    for (int x = 0; x < screen_width; ++x) ASSERT_EQ(surface.at(x, 10), 7) << x;
    EXPECT_EQ(set_pixels(surface).size(), 640u);
}

// Lines far beyond the screen in every direction: the clipping ends, every
// pixel lands on the screen, a line with both ends on screen keeps both,
// and the count charged is the pixels set.
TEST(Raster, RandomLinesClipToTheScreen) {
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> coordinate(-3000, 3000);
    std::uniform_int_distribution<int> near(-40, 680);
    for (int i = 0; i < 1500; ++i) {
        auto pick = [&] { return i % 2 ? coordinate(random) : near(random); };
        const Point from{pick(), pick()};
        const Point to{pick(), pick()};
        Surface surface;
        const auto count = rasterise_line(surface, from, to, 15);
        const Pixels pixels = set_pixels(surface);
        ASSERT_EQ(count, pixels.size()) << from.x << "," << from.y << " " << to.x << "," << to.y;
        if (Surface::on_screen(from.x, from.y) && Surface::on_screen(to.x, to.y)) {
            ASSERT_TRUE(pixels.count({from.x, from.y}));
            ASSERT_TRUE(pixels.count({to.x, to.y}));
        }
    }
}

TEST(Raster, BoxFillsInclusiveAndClamps) {
    struct Case {
        Point corner1, corner2;
        std::uint64_t filled;
        Point inside, outside;
    };
    const std::vector<Case> cases = {
        {{0, 0}, {640, 480}, 640u * 480u, {639, 479}, {-1, -1}},
        {{10, 10}, {5, 5}, 36, {5, 10}, {11, 10}},
        {{-5, -5}, {2, 3}, 12, {0, 0}, {3, 0}},
        {{-5, -5}, {-1, 100}, 0, {-1, -1}, {0, 50}},
        {{100, 100}, {540, 391}, 441u * 292u, {540, 391}, {541, 391}},
    };
    for (const Case& box : cases) {
        Surface surface;
        EXPECT_EQ(rasterise_box(surface, box.corner1, box.corner2, 8), box.filled);
        EXPECT_EQ(set_pixels(surface).size(), box.filled);
        if (box.filled) {
            EXPECT_EQ(surface.at(box.inside.x, box.inside.y), 8);
        }
        if (Surface::on_screen(box.outside.x, box.outside.y)) {
            EXPECT_EQ(surface.at(box.outside.x, box.outside.y), 0);
        }
    }
}

TEST(Raster, SmallCircles) {
    Surface surface;
    EXPECT_EQ(rasterise_circle(surface, {20, 20}, 0, 15), 8u);
    EXPECT_EQ(set_pixels(surface), (Pixels{{20, 20}}));

    Surface ring;
    EXPECT_EQ(rasterise_circle(ring, {20, 20}, 1, 15), 16u);
    EXPECT_EQ(set_pixels(ring), (Pixels{{19, 20}, {21, 20}, {20, 19}, {20, 21}}));
}

TEST(Raster, CircleMostlyOffScreenDrawsOnlyItsArc) {
    Surface surface;
    rasterise_circle(surface, {800, 240}, 300, 15);
    const Pixels pixels = set_pixels(surface);
    auto in_row = [&](int y) {
        std::vector<int> xs;
        for (const auto& [x, row] : pixels)
            if (row == y) xs.push_back(x);
        return xs;
    };
    EXPECT_EQ(in_row(0), std::vector<int>{620});
    EXPECT_EQ(in_row(479), std::vector<int>{619});
    EXPECT_EQ(in_row(240), std::vector<int>{500});
    const auto leftmost = std::min_element(pixels.begin(), pixels.end());
    EXPECT_EQ(leftmost->first, 500);
}

TEST(Raster, CircleVisitsItsPointsEvenOffScreen) {
    Surface on, off;
    const auto visited_on = rasterise_circle(on, {320, 240}, 90, 15);
    const auto visited_off = rasterise_circle(off, {5000, 240}, 90, 15);
    EXPECT_EQ(visited_on, visited_off);
    EXPECT_EQ(visited_on % 8, 0u);
    EXPECT_TRUE(set_pixels(off).empty());
    EXPECT_FALSE(set_pixels(on).empty());
}

TEST(Raster, PixelRoundingAndRange) {
    const std::vector<std::pair<float, int>> cases = {{2.5f, 2},           {3.5f, 4},         {-0.5f, 0},
                                                      {-1.5f, -2},         {101.5f, 102},     {1.49999f, 1},
                                                      {-32768.0f, -32768}, {32767.0f, 32767}, {32767.4f, 32767}};
    for (const auto& [coordinate, pixel] : cases) EXPECT_EQ(to_pixel(coordinate), pixel) << coordinate;
    for (const float bad : {32767.5f, 32768.0f, -32768.6f, 1e30f}) {
        try {
            to_pixel(bad);
            ADD_FAILURE() << bad << " did not stop the program";
        } catch (const FatalError& error) {
            EXPECT_STREQ(error.what(), "Overflow");
        }
    }
}

TEST(Surface, ColourArgumentsAndPalette) {
    const std::vector<std::pair<int, int>> colours = {{-1, 15}, {0, 0},   {4, 4},   {15, 15}, {16, 15},
                                                      {20, 15}, {256, 0}, {260, 4}, {-2, 15}, {255, 15}};
    for (const auto& [colour, attribute] : colours) EXPECT_EQ(attribute_of(colour), attribute) << colour;

    EXPECT_EQ(palette[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(palette[1], (Rgb{0, 0, 170}));
    EXPECT_EQ(palette[4], (Rgb{170, 0, 0}));
    EXPECT_EQ(palette[6], (Rgb{170, 85, 0}));
    EXPECT_EQ(palette[7], (Rgb{170, 170, 170}));
    EXPECT_EQ(palette[8], (Rgb{85, 85, 85}));
    EXPECT_EQ(palette[14], (Rgb{255, 255, 85}));
    EXPECT_EQ(palette[15], (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace vga
