// The one JSON writer of the stats and of the page's small JSON texts:
// every string escaped as JSON asks, text that is not UTF-8 written rather
// than failing, keys in order, and a play's stats with every operation.
#include <gtest/gtest.h>

#include <string>

#include "display/operations.hpp"
#include "stats/stats_json.hpp"

namespace vga {
namespace {

TEST(JsonText, EscapesQuotesBackslashesAndControlCharacters) {
    struct Case {
        std::string text;
        const char* written;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"line\nfeed\ttab", R"("line\nfeed\ttab")"},
        {std::string("nul\0bell\a", 9), R"("nul\u0000bell\u0007")"},
        {"\x1f\x7f", "\"\\u001f\x7f\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
        // A bad byte becomes U+FFFD instead of stopping the writer.
        {"bad \xff byte", "\"bad \xef\xbf\xbd byte\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(json_text(c.text), c.written);
    }
}

TEST(JsonText, WritesAnArrayOfObjectsWithTheirKeysInOrder) {
    nlohmann::json plays = nlohmann::json::array();
    plays.push_back({{"name", "spokes"}, {"frame", 1}, {"ns", 0}});
    plays.push_back({{"name", "a \"b\""}, {"frame", 300}, {"ns", 5000000000ULL}});
    EXPECT_EQ(json_text(plays), R"([{"frame":1,"name":"spokes","ns":0},{"frame":300,"name":"a \"b\"","ns":5000000000}])");
    EXPECT_EQ(json_text(nlohmann::json::array()), "[]");
    EXPECT_EQ(json_text({{"b", 1}, {"a", 2}}, 2), "{\n  \"a\": 2,\n  \"b\": 1\n}");
}

TEST(StatsJson, APlayAndARunCarryEveryOperationAndTheirTotals) {
    Timeline run;
    ScenePlay& first = run.plays.emplace_back();
    first.name = "first";
    first.calls[operation("draw_line").index] = 3;
    first.delay_passes = 7;
    first.start_ns = 0;
    first.end_ns = 1000;
    first.presents = 2;
    ScenePlay& second = run.plays.emplace_back();
    second.name = "second";
    second.calls[operation("draw_line").index] = 4;
    second.delay_passes = 1;
    second.start_ns = 1000;
    second.end_ns = 2500;
    second.presents = 1;
    run.end_ns = 2600;
    run.presents = 3;

    const nlohmann::json play = play_stats_json(second);
    for (const OperationSpec& op : operation_table) EXPECT_TRUE(play.contains(std::string(op.name))) << op.name;
    EXPECT_EQ(play["virtual_ns"], 1500);
    EXPECT_FALSE(play.contains("frames_sha256"));

    const nlohmann::json stats = run_stats_json(run, {"aa", "bb"}, "cc");
    ASSERT_EQ(stats["scenes"].size(), 2u);
    EXPECT_EQ(stats["scenes"][1]["name"], "second");
    EXPECT_EQ(stats["scenes"][1]["frames_sha256"], "bb");
    EXPECT_EQ(stats["draw_line"], 7);
    EXPECT_EQ(stats["delay_passes"], 8);
    EXPECT_EQ(stats["virtual_ns"], 2600);  // the run's end, past its last play
    EXPECT_EQ(stats["presents"], 3);
    EXPECT_EQ(stats["frames_sha256"], "cc");
}

}  // namespace
}  // namespace vga
