// The number rules: single-precision stores, counted loops, integer
// conversion and the pacing loop.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstring>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "numeric/fatal.hpp"
#include "display/raster.hpp"
#include "display/session.hpp"
#include "numeric/numeric.hpp"

namespace vga {
namespace {

std::uint32_t bits(Single value) { return std::bit_cast<std::uint32_t>(value.value()); }

TEST(Numeric, EveryStoreRoundsToSingle) {
    Single sum;
    for (int i = 0; i < 20; ++i) sum = sum + 0.05f;
    EXPECT_EQ(bits(sum), 0x3F800001u);
    EXPECT_EQ(sum.value(), 1.0000001192092896f);

    // Kept in extended precision the same sum is 1 within a few units in the
    // last extended place: the difference is the stores.
    extended wide = 0;
    for (int i = 0; i < 20; ++i) wide = wide + 0.05f;
    EXPECT_NE(single(wide), sum.value());
}

TEST(Numeric, CountedLoops) {
    struct Case {
        extended start, limit, step;
        int passes;
        float final_value;
    };
    const Single curve_step = 3.141592f * extended{100} / 65536;
    ASSERT_EQ(bits(curve_step), 0x3B9D1461u);
    const std::vector<Case> cases = {
        {0, 300, 30, 11, 330.0f}, {0, 4, 1, 5, 5.0f},     {0, 360, curve_step, 75'129, 360.0031433105469f},
        {-50, 50, 2, 51, 52.0f},  {10, 0, -1, 11, -1.0f}, {5, 4, 1, 0, 5.0f},
    };
    for (const Case& loop : cases) {
        Single variable;
        int passes = 0;
        counted_loop(variable, loop.start, loop.limit, loop.step, [&] { ++passes; });
        EXPECT_EQ(passes, loop.passes) << static_cast<double>(loop.start) << ".." << static_cast<double>(loop.limit);
        EXPECT_EQ(variable.value(), loop.final_value);
    }
}

TEST(Numeric, CountedLoopHoldsLimitAndStepFromEntry) {
    Single limit = 3;
    Single variable;
    int passes = 0;
    counted_loop(variable, 0, limit, 1, [&] {
        ++passes;
        limit = 100;
    });
    EXPECT_EQ(passes, 4);
}

TEST(Numeric, IntegerConversionAndFloor) {
    const std::vector<std::pair<extended, int>> nearest = {
        {2.5L, 2}, {3.5L, 4}, {1.49999L, 1}, {-0.5L, 0}, {-1.5L, -2}, {32767.0L, 32767}, {-32768.4L, -32768}};
    for (const auto& [value, integer] : nearest) EXPECT_EQ(to_integer(value), integer);
    for (const extended bad : {32767.5L, 40000.0L, -32768.6L}) EXPECT_THROW(to_integer(bad), FatalError);
    EXPECT_EQ(floor_of(2.9L), 2.0L);
    EXPECT_EQ(floor_of(-0.5L), -1.0L);
    EXPECT_EQ(floor_of(-10.0L), -10.0L);
}

TEST(Numeric, HandOverRoundsTwice) {
    // Just below the half in extended precision, but 101.5 once stored in
    // single precision, and so pixel 102, not 101.
    const extended value = 101.4999999L;
    EXPECT_EQ(single(value), 101.5f);
    EXPECT_EQ(to_pixel(single(value)), 102);
}

TEST(Numeric, SineAndCosineAreExtendedPrecision) {
    // sin(1) to 20 digits; the error must be far below the single step.
    EXPECT_NEAR(static_cast<double>(sine(1.0L) - 0.84147098480789650665L), 0.0, 1e-18);
    EXPECT_NEAR(static_cast<double>(cosine(1.0L) - 0.54030230586813971740L), 0.0, 1e-18);
    EXPECT_EQ(sine(0.0L), 0.0L);
    EXPECT_EQ(cosine(0.0L), 1.0L);
}

#if (defined(__i386__) || defined(__x86_64__)) && LDBL_MANT_DIG == 64
long double x87_fsin(long double radians) {
    long double result;
    asm("fsin" : "=t"(result) : "0"(radians));
    return result;
}
long double x87_fcos(long double radians) {
    long double result;
    asm("fcos" : "=t"(result) : "0"(radians));
    return result;
}
bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// sine, cosine and sine_and_cosine all come from fsincos; they must give
// the bits of the separate fsin and fcos over every angle the scenes use
// (within -70..70 radians: the curves' n * a reaches about 63).
TEST(Numeric, OneFsincosGivesTheBitsOfFsinAndFcos) {
    std::size_t differ = 0;
    for (long double angle = -70.0L; angle <= 70.0L; angle += 0.000173L) {
        const SineCosine both = sine_and_cosine(angle);
        const long double reference_sine = x87_fsin(angle);
        const long double reference_cosine = x87_fcos(angle);
        if (!same_bits(both.sine, reference_sine) || !same_bits(both.cosine, reference_cosine) ||
            !same_bits(sine(angle), reference_sine) || !same_bits(cosine(angle), reference_cosine))
            ++differ;
    }
    EXPECT_EQ(differ, 0u);
}
#endif

TEST(Numeric, DelayLoopMakesLimitPlusOnePasses) {
    EXPECT_EQ(run_delay_passes(150), 151u);
    EXPECT_EQ(run_delay_passes(0), 1u);
    EXPECT_EQ(run_delay_passes(-1), 0u);
    EXPECT_EQ(run_delay_passes(std::numeric_limits<extended>::quiet_NaN()), 0u);
}

TEST(Numeric, DelayLoopThatCouldNeverEndIsAnOverflow) {
    // From 2^24 on the counter's + 1 rounds back to itself; 16777215.5 is
    // held as 2^24. The last limit that ends makes 2^24 passes.
    EXPECT_EQ(run_delay_passes(16777215), most_delay_passes);
    for (const extended limit : {16777216.0L, 16777215.5L, 1e30L, std::numeric_limits<extended>::infinity()}) {
        try {
            run_delay_passes(limit);
            ADD_FAILURE() << "limit " << limit << " was accepted";
        } catch (const FatalError& error) {
            EXPECT_STREQ(error.what(), overflow) << limit;
            EXPECT_NE(error.reason().find("delay_loop"), std::string::npos) << limit;
        }
    }
}

}  // namespace
}  // namespace vga
