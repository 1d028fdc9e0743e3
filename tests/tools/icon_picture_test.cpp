#include "tools/icon_picture.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace vga {
namespace {

struct Lit {
    // Offsets from (100, 100); they may be negative or above 3 to light a pixel outside the block.
    int x, y;
    std::uint8_t attribute;
};

struct BlockCase {
    const char* what;
    std::vector<Lit> lit;  // pixels set in the 4 x 4 block at (100, 100)
    std::uint8_t expected;
};

// The case's words, so that a test's name says what it checks and stays the
// same from build to build (GoogleTest would print the case's bytes).
void PrintTo(const BlockCase& block, std::ostream* out) { *out << block.what; }

class IconBlock : public testing::TestWithParam<BlockCase> {};

// One icon pixel from one 4 x 4 block: the cut centred on (102, 102).
TEST_P(IconBlock, TakesTheCommonestLitAttribute) {
    Surface surface;
    for (const Lit& pixel : GetParam().lit) surface.set(100 + pixel.x, 100 + pixel.y, pixel.attribute);
    // Size 1 at factor 4 covers 4 pixels, starting at 102 - 2 = 100 and ending at 103 both ways.
    const IconPixels icon = cut_icon(surface, 102, 102, {1, 4});
    ASSERT_EQ(icon.size, 1);
    EXPECT_EQ(icon.attributes.at(0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, IconBlock,
    testing::Values(BlockCase{"dark", {}, 0}, BlockCase{"one lit pixel of a thin line", {{3, 3, 14}}, 14},
                    BlockCase{"most lit pixels win", {{0, 0, 4}, {1, 0, 2}, {2, 0, 2}}, 2},
                    BlockCase{"a tie goes to the lower attribute", {{0, 0, 9}, {1, 1, 5}}, 5},
                    BlockCase{"pixels beside the block do not count", {{4, 0, 7}, {-1, 3, 7}, {0, 4, 7}}, 0}),
    [](const testing::TestParamInfo<BlockCase>& param_info) {
        // Test names may hold just letters, digits and underscores, so the spaces of the
        // description are replaced. The cast matters because isalnum is undefined for negative
        // char values.
        std::string name = param_info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(IconCut, FactorOneCopiesTheSquareAroundTheCentre) {
    Surface surface;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) surface.set(x, y, static_cast<std::uint8_t>((x + 3 * y) % 16));
    const IconPixels icon = cut_icon(surface, 320, 240, {16, 1});
    ASSERT_EQ(icon.attributes.size(), 256u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(icon.attributes[y * 16 + x], surface.at(312 + x, 232 + y));
}

TEST(IconCut, RefusesASquareOffTheScreen) {
    const Surface surface;
    // The left edge would be 100 - 128 = -28. In the next case 256 × 2 = 512 pixels put the top at
    // 240 - 256 = -16.
    EXPECT_THROW(cut_icon(surface, 100, 240, {256, 1}), std::invalid_argument);
    EXPECT_THROW(cut_icon(surface, 320, 240, {256, 2}), std::invalid_argument);
    EXPECT_THROW(cut_icon(surface, 320, 240, {0, 1}), std::invalid_argument);
    // The largest square here: 480 pixels, rows 0 to 479, touching the top edge without crossing
    // it.
    EXPECT_NO_THROW(cut_icon(surface, 320, 240, {240, 2}));
}

}  // namespace
}  // namespace vga
