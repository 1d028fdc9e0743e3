// The page's shortest floats against std::to_chars, which the native
// --calls writes with: the same characters for floats of every size.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "stats/shortest_float.hpp"

namespace vga {
namespace {

// std::to_chars with no format gives the shortest text that reads back as the same float. It
// writes no terminating null, so the string is built from the start of the buffer and the returned
// end.
std::string standard(float value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

std::string shortest(float value) {
    char text[32];
    return {text, write_shortest(text, value)};
}

TEST(ShortestFloat, WritesWhatToCharsWrites) {
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 -1.0f,
                                 0.5f,
                                 120.0f,
                                 100000.0f,
                                 123456.0f,
                                 1e-5f,
                                 0.0001f,
                                 370.25f,
                                 42.70421f,
                                 32767.5f,
                                 -32768.5f,
                                 1e10f,
                                 3e-8f,
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(),
                                 8388608.0f,
                                 16777216.0f};
    // At a power of two the spacing of floats changes: below 1.0 the next float is 2^-24 away,
    // above it 2^-23, so the range of numbers that read back as it is lopsided.
    for (int power = -40; power <= 38; ++power) values.push_back(std::ldexp(1.0f, power));  // the narrow gaps
    std::mt19937 random(31);
    for (int i = 0; i < 200'000; ++i) {
        // Raw bit patterns can reach every exponent and both signs, infinities and NaNs included,
        // which the check below drops.
        const std::uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
        // Sixty-fourths from -15625 to 15624.984375, each exact in a float.
        values.push_back(static_cast<float>(static_cast<int>(random() % 2'000'000) - 1'000'000) / 64.0f);
    }
    int wrong = 0;
    for (const float value : values) {
        if (shortest(value) == standard(value)) continue;
        // Every mismatch counts, but only the first ten are printed.
        if (++wrong <= 10) ADD_FAILURE() << standard(value) << " written as " << shortest(value);
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace vga
