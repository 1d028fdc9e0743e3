// The stats of a run that does not reach its end.
#include <gtest/gtest.h>

#include "display/session.hpp"
#include "stats/stats.hpp"
#include "display/headless_platform.hpp"

namespace vga {
namespace {

TEST(RunStats, AStoppedRunHasNoStatsAndStopsItsWorkers) {
    HeadlessPlatform platform;
    DisplaySession display(platform);
    {
        RunStats run_stats(display);
        display.watch(run_stats);
        display.set_graphics_mode();
        display.begin_play("only");
        for (int step = 0; step < 40; ++step) {
            display.draw_line(static_cast<float>(step), 0, 0, 479, 4);
            display.count_delay_passes(17'000);
        }
        EXPECT_FALSE(run_stats.complete());
    }  // destroyed with frames still queued: must not hang or leak
}

}  // namespace
}  // namespace vga
