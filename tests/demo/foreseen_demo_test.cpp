// The path known ahead: a run taken up at any of its places shows the very
// frames of the whole path from that place's `whole_from` to the end, ends
// where it ends, and the timeline foreseen is the path's.
#include <gtest/gtest.h>

#include <functional>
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
        if (place.play == 5) curves_rounds.push_back(place.round);
        banner = banner || (place.play == 6 && place.round == 0);
        tunnel = tunnel || (place.play == 8 && place.round == 0);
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
    EXPECT_LT(demo.last_poll_ns, demo.timeline.plays[1].start_ns);  // only the rings read keys
}

TEST(ForeseenDemo, TheFrameChoosesTheLastPlaceWholeByThen) {
    const ForeseenDemo demo = foresee_demo();
    ASSERT_GE(demo.places.size(), 2u);
    const DemoPlace& first = demo.places[0];
    const DemoPlace& second = demo.places[1];
    EXPECT_EQ(place_for(demo.places, first.whole_from - 1).play, 0u);  // the program's start
    EXPECT_EQ(place_for(demo.places, first.whole_from).whole_from, first.whole_from);
    EXPECT_EQ(place_for(demo.places, second.whole_from - 1).whole_from, first.whole_from);
    EXPECT_EQ(place_for(demo.places, demo.timeline.presents).whole_from, demo.places.back().whole_from);
}

}  // namespace
}  // namespace vga
