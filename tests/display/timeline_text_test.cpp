// How the players and the terminal write virtual time: a moment cut to the
// hundredth, a frame's time the first hundredth at or after its present, a
// length rounded to the hundredth, seconds exactly or with all nine decimals.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "display/timeline.hpp"

namespace vga {
namespace {

TEST(TimelineText, ClockTextIsMinutesSecondsAndCentisecondsCutOff) {
    struct Case {
        std::uint64_t ns;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00.00"},
        {9'999'999, "0:00.00"},
        {10'000'000, "0:00.01"},
        {59'999'999'999, "0:59.99"},
        {60'000'000'000, "1:00.00"},
        {83'456'000'000, "1:23.45"},
        {146'815'000'000, "2:26.81"},
        {3'600'000'000'000, "60:00.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(clock_text(c.ns), c.text) << c.ns;
}

// Frame k presents at k * 50,000,000 / 3 ns: its time is that moment
// rounded up to the hundredth, which still lies before frame k + 1.
TEST(TimelineText, AFramesTimeIsTheFirstHundredthAtOrAfterItsPresent) {
    struct Case {
        std::uint64_t frame;
        std::uint64_t hundredths;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "0:00.00"},
        {1, 2, "0:00.02"},        // 0.016666666 s
        {3, 5, "0:00.05"},        // exactly 0.05 s stays
        {6, 10, "0:00.10"},
        {100, 167, "0:01.67"},    // 1.666666666 s
        {224, 374, "0:03.74"},    // 3.733333333 s
        {3599, 5999, "0:59.99"},  // 59.983333333 s
        {3600, 6000, "1:00.00"},
        {5012, 8354, "1:23.54"},
        {8809, 14682, "2:26.82"},  // the demo's last frame
        {8810, 14684, "2:26.84"},
        {360000, 600000, "100:00.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame_hundredths(c.frame), c.hundredths) << c.frame;
        EXPECT_EQ(frame_time_text(c.frame), c.text) << c.frame;
    }
}

TEST(TimelineText, LengthTextIsRoundedToTheHundredth) {
    EXPECT_EQ(length_text(146'826'926'360), "2:26.83");  // the demo's, everywhere it is written
    EXPECT_EQ(length_text(4'994'999), "0:00.00");
    EXPECT_EQ(length_text(5'000'000), "0:00.01");
    EXPECT_EQ(length_text(59'995'000'000), "1:00.00");
}

// Seconds to the nanosecond: exact and short, or with every decimal so
// that a table's columns line up; both read back to the nanosecond.
TEST(TimelineText, SecondsAreExactToTheNanosecond) {
    struct Case {
        std::uint64_t ns;
        const char* exact;
        const char* nine_decimals;
    };
    const Case cases[] = {
        {0, "0", "0.000000000"},
        {1, "0.000000001", "0.000000001"},
        {10'000, "0.00001", "0.000010000"},  // a call's cost after the start: no exponent
        {100'000'000, "0.1", "0.100000000"},
        {2'000'000'000, "2", "2.000000000"},
        {17'109'573'000, "17.109573", "17.109573000"},
        {83'125'000'000, "83.125", "83.125000000"},
        {146'826'926'360, "146.82692636", "146.826926360"},
        {std::numeric_limits<std::uint64_t>::max(), "18446744073.709551615", "18446744073.709551615"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exact_seconds_text(c.ns), c.exact) << c.ns;
        EXPECT_EQ(seconds_text(c.ns), c.nine_decimals) << c.ns;
        char room[exact_seconds_room];
        EXPECT_EQ(std::string(room, write_exact_seconds(room, c.ns)), c.exact) << c.ns;
    }
}

}  // namespace
}  // namespace vga
