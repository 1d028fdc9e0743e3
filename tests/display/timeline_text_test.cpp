// How the players and the terminal write virtual time: a moment cut to the
// hundredth, a length rounded to it.
#include <gtest/gtest.h>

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

TEST(TimelineText, LengthTextIsRoundedToTheHundredth) {
    EXPECT_EQ(length_text(146'826'926'360), "2:26.83");  // the demo's, everywhere it is written
    EXPECT_EQ(length_text(4'994'999), "0:00.00");
    EXPECT_EQ(length_text(5'000'000), "0:00.01");
    EXPECT_EQ(length_text(59'995'000'000), "1:00.00");
}

}  // namespace
}  // namespace vga
