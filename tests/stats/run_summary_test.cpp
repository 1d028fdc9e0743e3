// The line a headless run ends with on a terminal.
#include <gtest/gtest.h>

#include "stats/run_summary.hpp"

namespace vga {
namespace {

TEST(RunSummary, SaysWhatWasPlayedAndHowLongItTook) {
    struct Case {
        std::uint64_t plays, frames, virtual_ns;
        std::int64_t wall_ns;
        const char* line;
    };
    // The edges matter here: 59,996,000,000 ns rounds to 60.00 s and must carry into the minute as
    // 1:00.00, not 0:60.00; 4,999,999 ns falls just short of 0.01 s; a wall time of -5 ns prints
    // as plain 0.00; and only a count of 1 drops the plural.
    const Case cases[] = {
        {9, 8809, 146'826'926'360, 190'000'000, "played 9 scene plays, 8809 frames, 2:26.83 of demo time, in 0.19 s"},
        {4, 3581, 59'680'000'000, 51'234'567, "played 4 scene plays, 3581 frames, 0:59.68 of demo time, in 0.05 s"},
        {1, 1, 16'666'667, 4'999'999, "played 1 scene play, 1 frame, 0:00.02 of demo time, in 0.00 s"},
        {2, 0, 59'996'000'000, 61'005'000'000, "played 2 scene plays, 0 frames, 1:00.00 of demo time, in 61.01 s"},
        {0, 0, 0, -5, "played 0 scene plays, 0 frames, 0:00.00 of demo time, in 0.00 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(run_summary(c.plays, c.frames, c.virtual_ns, c.wall_ns), c.line);
}

}  // namespace
}  // namespace vga
