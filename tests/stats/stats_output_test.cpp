#include "stats/stats_output.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "display/session.hpp"
#include "display/headless_platform.hpp"
#include "numeric/fatal.hpp"

namespace vga {
namespace {

// The stats as a run output: written only after a run that came to its
// end, the table even when the JSON file cannot be, the range when one was
// chosen, and a failure named for the user.
TEST(StatsOutput, FinishesOnlyAWholeRunAndNamesWhatItCouldNotWrite) {
    const std::filesystem::path folder = testing::TempDir() + "stats_output_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    struct Case {
        const char* what;
        bool run_ends;
        std::filesystem::path json;
        FrameRange range;
        const char* failure;  // nullptr: none
    };
    const Case cases[] = {
        {"whole run", true, folder / "whole.json", {}, nullptr},
        {"a range", true, folder / "range.json", {1'000, 1'000'000'000'000}, nullptr},
        {"run stopped early", false, folder / "stopped.json", {}, nullptr},
        {"folder gone", true, folder / "missing" / "x.json", {}, "cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessPlatform platform;
        DisplaySession display(platform);
        std::ostringstream table;
        StatsOutput output(display, &table, c.json.string(), c.range);
        display.watch(output);
        display.set_graphics_mode();
        display.begin_play("only");
        display.count_delay_passes(40'000);
        display.end_play();
        if (c.run_ends) {
            EXPECT_THROW(display.end_program(), ProgramExit);
        }

        const std::string failure = output.finish();
        if (c.failure) {
            EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        } else {
            EXPECT_EQ(failure, "");
        }
        EXPECT_EQ(table.str().find("only") != std::string::npos, c.run_ends);
        EXPECT_EQ(std::filesystem::exists(c.json), c.run_ends && !c.failure);
        if (!std::filesystem::exists(c.json)) continue;
        const nlohmann::json stats = nlohmann::json::parse(std::ifstream(c.json));
        EXPECT_EQ(stats["scenes"][0]["name"], "only");
        EXPECT_EQ(stats["virtual_ns"], display.clock().now());
        EXPECT_EQ(stats.contains("range"), !c.range.whole());
        if (!c.range.whole()) {
            EXPECT_EQ(stats["range"]["from_ns"], c.range.from_ns);
            EXPECT_EQ(stats["range"]["to_ns"], display.clock().now());  // no later than the end
        }
    }
    std::filesystem::remove_all(folder);
}

// A run cut short by closing the window still gives its stats: what was
// played, a play in progress as far as it came, marked as not complete.
TEST(StatsOutput, ARunCutShortGivesWhatWasPlayedMarkedNotComplete) {
    const std::filesystem::path json = testing::TempDir() + "stats_cut_short.json";
    std::filesystem::remove(json);
    HeadlessPlatform platform;
    DisplaySession display(platform);
    StatsOutput output(display, nullptr, json.string(), {});
    display.watch(output);
    display.set_graphics_mode();
    display.begin_play("first");
    display.count_delay_passes(40'000);
    display.end_play();
    display.begin_play("second");
    display.count_delay_passes(20'000);  // the window closes here
    output.cut_short(display);
    EXPECT_EQ(output.finish(), "");
    EXPECT_TRUE(output.written_cut_short());
    const nlohmann::json stats = nlohmann::json::parse(std::ifstream(json));
    EXPECT_EQ(stats["complete"], false);
    ASSERT_EQ(stats["scenes"].size(), 2u);
    EXPECT_EQ(stats["scenes"][1]["name"], "second");
    EXPECT_EQ(stats["virtual_ns"], display.clock().now());
    EXPECT_EQ(stats["presents"], display.clock().presents_taken());
    EXPECT_GT(stats["presents"].get<std::uint64_t>(), 0u);
    EXPECT_EQ(stats["frames_sha256"].get<std::string>().size(), 64u);
    std::filesystem::remove(json);
}

}  // namespace
}  // namespace vga
