// The path known ahead: a run taken up at any of its places shows the very
// frames of the whole path from that place's `whole_from` to the end, ends
// where it ends, and the timeline foreseen is the path's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <memory>
#include <string_view>
#include <vector>

#include "display/session.hpp"
#include "display/headless_platform.hpp"
#include "demo/foreseen_demo.hpp"
#include "demo/path_timeline.hpp"

namespace vga {
namespace {

// Each frame's pixels, hashed, from frame `from` on; and where the run ended.
class FrameHashes final : public RunObserver {
public:
    explicit FrameHashes(std::uint64_t from) : from_(from) {}
    void frame_presented(const Present& present) override {
        if (present.index < from_) return;
        const auto* pixels = reinterpret_cast<const char*>(present.surface.data());
        hashes.push_back(std::hash<std::string_view>{}(std::string_view(pixels, screen_pixels)));
    }
    void program_ended(const Timeline& run) override { end = run; }

    std::vector<std::size_t> hashes;
    Timeline end;

private:
    std::uint64_t from_;
};

FrameHashes run_from(const DemoPlace& place, std::uint64_t from) {
    HeadlessPlatform platform;
    const auto display = std::make_unique<DisplaySession>(platform);
    FrameHashes hashes(from);
    display->watch(hashes);
    run_demo_from(*display, {place, {}});
    return hashes;
}

TEST(ForeseenDemo, ARunTakenUpAtAnyPlaceShowsThePathsFramesFromItsWholeFrameOn) {
    const ForeseenDemo demo = foresee_demo();
    const FrameHashes whole = run_from({}, 1);
    ASSERT_EQ(whole.hashes.size(), whole.end.presents);

    // Every round of the curves is a place, and so are the plays that
    // blank the screen first.
    std::vector<int> curves_rounds;
    bool banner = false, tunnel = false;
    for (const DemoPlace& place : demo.places) {
        if (place.play == demo_play::curves) curves_rounds.push_back(place.round);
        banner = banner || (place.play == demo_play::banner && place.round == 0);
        tunnel = tunnel || (place.play == demo_play::tunnel && place.round == 0);
    }
    EXPECT_EQ(curves_rounds, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(banner);
    EXPECT_TRUE(tunnel);

    std::uint64_t previous = 0;
    for (const DemoPlace& place : demo.places) {
        SCOPED_TRACE("play " + std::to_string(place.play) + " round " + std::to_string(place.round));
        EXPECT_GT(place.whole_from, previous);  // in path order
        previous = place.whole_from;
        const FrameHashes taken_up = run_from(place, place.whole_from);
        EXPECT_EQ(taken_up.end.end_ns, whole.end.end_ns);
        EXPECT_EQ(taken_up.end.presents, whole.end.presents);
        ASSERT_EQ(taken_up.hashes.size(), whole.end.presents + 1 - place.whole_from);
        std::size_t differing = 0;
        for (std::size_t k = 0; k < taken_up.hashes.size(); ++k)
            differing += taken_up.hashes[k] != whole.hashes[place.whole_from - 1 + k];
        EXPECT_EQ(differing, 0u);
    }
}

TEST(ForeseenDemo, TheTimelineForeseenIsThePaths) {
    const ForeseenDemo demo = foresee_demo();
    const Timeline path = path_timeline({});
    EXPECT_EQ(demo.timeline.end_ns, path.end_ns);
    EXPECT_EQ(demo.timeline.presents, path.presents);
    ASSERT_EQ(demo.timeline.plays.size(), path.plays.size());
    for (std::size_t i = 0; i < path.plays.size(); ++i) {
        EXPECT_EQ(demo.timeline.plays[i].name, path.plays[i].name);
        EXPECT_EQ(demo.timeline.plays[i].first_frame, path.plays[i].first_frame);
        EXPECT_EQ(demo.timeline.plays[i].start_ns, path.plays[i].start_ns);
        EXPECT_EQ(demo.timeline.plays[i].end_ns, path.plays[i].end_ns);
    }
    EXPECT_GT(demo.last_poll_ns, 0u);
    EXPECT_LT(demo.last_poll_ns, demo.timeline.plays[demo_play::spokes].start_ns);  // only the rings read keys
}

TEST(ForeseenDemo, TheFrameChoosesTheLastPlaceWholeByThen) {
    const ForeseenDemo demo = foresee_demo();
    ASSERT_GE(demo.places.size(), 2u);
    const DemoPlace& first = demo.places[0];
    const DemoPlace& second = demo.places[1];
    EXPECT_EQ(place_for(demo.places, first.whole_from - 1).play, demo_play::rings);  // the program's start
    EXPECT_EQ(place_for(demo.places, first.whole_from).whole_from, first.whole_from);
    EXPECT_EQ(place_for(demo.places, second.whole_from - 1).whole_from, first.whole_from);
    EXPECT_EQ(place_for(demo.places, demo.timeline.presents).whole_from, demo.places.back().whole_from);
}

// The source a build compiles in: a line per play and per place, each
// place its fields in the order DemoPlace declares them, floats exact.
TEST(ForeseenDemo, TheSourceWritesEachPlaceFieldByFieldInItsOrder) {
    const ForeseenDemo demo = foresee_demo();
    const std::string source = foreseen_demo_source(demo, "again");
    // Each place is one line of the source, its fields in their order.
    std::size_t lines = 0;
    for (std::size_t at = source.find("\n        {"); at != std::string::npos; at = source.find("\n        {", at + 1))
        ++lines;
    EXPECT_EQ(lines, demo.timeline.plays.size() + demo.places.size());
    const DemoPlace& round = demo.places[1];
    ASSERT_EQ(round.play, demo_play::curves);
    char expected[160];
    std::snprintf(expected, sizeof expected, "        {%zuu, %d, %lluu, {%d, %d}, %lluu, {%af, %af}, %lluu},\n",
                  round.play, round.round, static_cast<unsigned long long>(round.clock_ns), round.cursor.row,
                  round.cursor.column, static_cast<unsigned long long>(round.last_poll_ns),
                  static_cast<double>(round.shared.deg_per_rad.value()),
                  static_cast<double>(round.shared.spin_phase.value()),
                  static_cast<unsigned long long>(round.whole_from));
    EXPECT_NE(source.find(expected), std::string::npos) << expected << source;
}

// The web build foresees the path in its own arithmetic as it is built
// (web/foresee/foresee_main.cpp); its table must be this build's to the last bit.
// The browser checks name the file the web build wrote in VGA_WEB_FORESEEN.
TEST(ForeseenDemo, TheWebBuildsTableIsTheNativeOne) {
    const char* file = std::getenv("VGA_WEB_FORESEEN");
    if (!file || !*file) GTEST_SKIP() << "no web build named in VGA_WEB_FORESEEN";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << file;
    const std::string web((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string native = foreseen_demo_source(foresee_demo(), "foreseen_path_demo");
    EXPECT_NE(web.find(native), std::string::npos) << "the web build's table:\n" << web << "\nthis build's:\n" << native;
}

}  // namespace
}  // namespace vga
