// The seekable path against a straight headless run: every frame drawn from
// keyframes and the log is the frame the run presented, at any target, in
// any order, with typed keys entering and leaving the path.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "display/clock.hpp"
#include "display/session.hpp"
#include "display/headless_platform.hpp"
#include "player/frame_cursor.hpp"
#include "player/path_player.hpp"
#include "player/producer.hpp"
#include "demo/foreseen_demo.hpp"
#include "demo/sequence.hpp"
#include "demo/path_timeline.hpp"

namespace vga {
namespace {

// The frames a straight headless run presents at the wanted indices.
class FramesAt final : public RunObserver {
public:
    explicit FramesAt(std::set<std::uint64_t> wanted) : wanted_(std::move(wanted)) {}
    void frame_presented(const Present& present) override {
        if (wanted_.contains(present.index)) frames[present.index] = present.surface;
        last = present.index;
    }
    std::map<std::uint64_t, Surface> frames;
    std::uint64_t last = 0;

private:
    std::set<std::uint64_t> wanted_;
};

struct StraightRun {
    std::map<std::uint64_t, Surface> frames;
    std::uint64_t last = 0;
};

StraightRun straight_run(const std::vector<ScheduledKey>& presses, const std::set<std::uint64_t>& wanted) {
    HeadlessPlatform platform;
    DisplaySession display(platform);
    for (const ScheduledKey& press : presses) display.schedule_key(press);
    FramesAt frames(wanted);
    display.watch(frames);
    run_demo(display);
    return {std::move(frames.frames), frames.last};
}

// Waits for the producer to reach the end of the path.
PathEnd wait_for_end(const PathFrames& frames) {
    for (;;) {
        frames.rethrow_failure();
        if (const std::optional<PathEnd> end = frames.end()) return *end;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool same_pixels(const Surface& a, const Surface& b) {
    return std::equal(a.data(), a.data() + screen_pixels, b.data());
}

// The frame, drawn by a cursor, or a failure naming it.
testing::AssertionResult drawn_as(FrameCursor& cursor, std::uint64_t frame, const Surface& expected) {
    if (!cursor.go_to(frame)) return testing::AssertionFailure() << "frame " << frame << " is not produced";
    if (!same_pixels(cursor.picture(), expected)) return testing::AssertionFailure() << "frame " << frame << " differs";
    return testing::AssertionSuccess();
}

constexpr std::uint64_t interval = PathFrames::keyframe_interval;

TEST(PathPlayer, EveryTargetIsTheFrameOfAStraightRunInAnyOrder) {
    const Timeline path = path_timeline({});
    std::mt19937_64 random(18);
    std::set<std::uint64_t> wanted = {1, 2, interval - 1, interval, interval + 1, 3 * interval, path.presents};
    for (int i = 0; i < 40; ++i) wanted.insert(1 + random() % path.presents);
    const StraightRun straight = straight_run({}, wanted);

    PathPlayer player(run_demo, {});
    const PathEnd end = wait_for_end(player.frames());
    EXPECT_EQ(end.last_frame, straight.last);
    EXPECT_EQ(end.end_ns, path.end_ns);

    // Forwards frame by frame through a keyframe, then jumping about.
    FrameCursor cursor(player.frames());
    for (std::uint64_t frame : {std::uint64_t{1}, std::uint64_t{2}, interval - 1, interval, interval + 1})
        EXPECT_TRUE(drawn_as(cursor, frame, straight.frames.at(frame)));
    std::vector<std::uint64_t> shuffled(wanted.begin(), wanted.end());
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (std::uint64_t frame : shuffled) EXPECT_TRUE(drawn_as(cursor, frame, straight.frames.at(frame)));
}

// The path's timeline is a straight run's, play for play, while it is
// produced and after a key takes frames back.
TEST(PathPlayer, TheTimelineIsAStraightRunsWithEachPlaysFirstFrame) {
    const Timeline path = path_timeline({});
    PathPlayer player(run_demo, {}, changes_path);
    wait_for_end(player.frames());
    const Timeline produced = player.frames().timeline();
    ASSERT_EQ(produced.plays.size(), path.plays.size());
    EXPECT_TRUE(produced.complete);
    EXPECT_EQ(produced.end_ns, path.end_ns);
    EXPECT_EQ(produced.presents, path.presents);
    std::uint64_t first_frame = 1;
    for (std::size_t i = 0; i < produced.plays.size(); ++i) {
        const ScenePlay& play = produced.plays[i];
        SCOPED_TRACE(play.name);
        EXPECT_EQ(play.name, path.plays[i].name);
        EXPECT_EQ(play.start_ns, path.plays[i].start_ns);
        EXPECT_EQ(play.end_ns, path.plays[i].end_ns);
        EXPECT_EQ(play.presents, path.plays[i].presents);
        EXPECT_TRUE(play.ended);
        // The first present after the play began: present k falls due once 3 * now >= k * 50,000,000.
        EXPECT_EQ(play.first_frame, 3 * path.plays[i].start_ns / 50'000'000 + 1);
        EXPECT_EQ(play.first_frame, first_frame);
        first_frame += play.presents;
    }

    // A v in the rings takes the frames after it back: the rings go on from
    // there, not ended, until the new path is produced.
    player.press("v", 100);
    const Timeline cut = player.frames().timeline();
    ASSERT_FALSE(cut.plays.empty());
    EXPECT_EQ(cut.plays[0].name, "rings");
    if (!cut.complete) {
        EXPECT_FALSE(cut.plays.back().ended);
    }
    wait_for_end(player.frames());
    const Timeline skipped = player.frames().timeline();
    const Timeline straight = path_timeline({{"v", VirtualClock::present_time(100) + 1}});
    ASSERT_EQ(skipped.plays.size(), straight.plays.size());
    for (std::size_t i = 0; i < skipped.plays.size(); ++i) {
        EXPECT_EQ(skipped.plays[i].name, straight.plays[i].name);
        EXPECT_EQ(skipped.plays[i].presents, straight.plays[i].presents) << skipped.plays[i].name;
        EXPECT_EQ(skipped.plays[i].end_ns, straight.plays[i].end_ns);
    }
}

TEST(PathPlayer, FrameAtTimeIsTheLastPresentedAtOrBefore) {
    for (std::uint64_t k : {1, 2, 3, 59, 60, 61, 1000, 9001}) {
        EXPECT_EQ(frame_at_time(VirtualClock::present_time(k)), k);
        EXPECT_EQ(frame_at_time(VirtualClock::present_time(k + 1) - 1), k);
    }
    EXPECT_EQ(frame_at_time(0), 1u);
}

// A v typed in the rings: the path skips from the frame after it; going
// back before it takes it out again, and the full path follows.
TEST(PathPlayer, TypedKeysEnterThePathAndLeaveItOnSeekingBack) {
    const std::uint64_t typed_at = 3 * interval + 17;  // in the rings
    const ScheduledKey v{"v", VirtualClock::present_time(typed_at) + 1};
    const std::set<std::uint64_t> wanted = {typed_at - 1, typed_at, typed_at + 1, typed_at + 2, typed_at + 200};
    const StraightRun skipped = straight_run({v}, wanted);
    const StraightRun full = straight_run({}, wanted);
    ASSERT_FALSE(same_pixels(skipped.frames.at(typed_at + 200), full.frames.at(typed_at + 200)));

    PathPlayer player(run_demo, {});
    wait_for_end(player.frames());
    ASSERT_TRUE(player.press("v", typed_at));
    EXPECT_EQ(player.presses().size(), 1u);
    PathEnd end = wait_for_end(player.frames());
    EXPECT_EQ(end.last_frame, skipped.last);
    FrameCursor cursor(player.frames());
    for (std::uint64_t frame : wanted) EXPECT_TRUE(drawn_as(cursor, frame, skipped.frames.at(frame)));

    // Ahead keeps the key; back to the frame it was typed at drops it.
    player.seek(typed_at + 1);
    EXPECT_EQ(player.presses().size(), 1u);
    player.seek(typed_at);
    EXPECT_TRUE(player.presses().empty());
    end = wait_for_end(player.frames());
    EXPECT_EQ(end.last_frame, full.last);
    for (std::uint64_t frame : wanted) EXPECT_TRUE(drawn_as(cursor, frame, full.frames.at(frame)));
}

TEST(PathPlayer, KeysNoPollReadsChangeNothing) {
    const Timeline path = path_timeline({});
    PathPlayer player(run_demo, {});
    wait_for_end(player.frames());
    const std::uint64_t generation = player.frames().generation();
    EXPECT_FALSE(player.press("v", frame_at_time(path.plays[2].start_ns) + 10));  // in the bands
    EXPECT_TRUE(player.presses().empty());
    EXPECT_EQ(player.frames().generation(), generation);
}

// Keys given from the start stay whatever the seeking, and two keys typed
// one after the other count in order (x then v skips a poll later).
TEST(PathPlayer, GivenKeysStayAndTypedKeysKeepTheirOrder) {
    const std::uint64_t typed_at = 2 * interval;
    const std::vector<ScheduledKey> given = {{"x", 0}};
    const std::vector<ScheduledKey> typed = {{"x", VirtualClock::present_time(typed_at) + 1},
                                             {"v", VirtualClock::present_time(typed_at + 1) + 1}};
    std::vector<ScheduledKey> all = given;
    all.insert(all.end(), typed.begin(), typed.end());
    const std::set<std::uint64_t> wanted = {typed_at + 1, typed_at + 2, typed_at + 3, typed_at + 50};
    const StraightRun straight = straight_run(all, wanted);

    PathPlayer player(run_demo, given);
    EXPECT_TRUE(player.press("x", typed_at));
    EXPECT_TRUE(player.press("v", typed_at + 1));
    const PathEnd end = wait_for_end(player.frames());
    EXPECT_EQ(end.last_frame, straight.last);
    FrameCursor cursor(player.frames());
    for (std::uint64_t frame : wanted) EXPECT_TRUE(drawn_as(cursor, frame, straight.frames.at(frame)));
    player.seek(1);
    EXPECT_EQ(player.presses().size(), 1u);
}

// Stretches produced apart, each from a place of the path foreseen, in the
// order a link late in the path, a seek into the curves and the rest would
// ask for them: each frame is drawn as a straight run's, across the joins,
// and together they cover the path.
TEST(PathFrames, StretchesProducedFromPlacesJoinIntoThePath) {
    const ForeseenDemo demo = foresee_demo();
    const auto place_of = [&](std::size_t play, int round) {
        for (const DemoPlace& place : demo.places)
            if (place.play == play && place.round == round) return place;
        ADD_FAILURE() << "no place at play " << play << " round " << round;
        return DemoPlace{};
    };
    const DemoPlace tunnel = place_of(8, 0), round = place_of(5, 5);
    const auto from = [](const DemoPlace& place) -> PlayPath {
        return [place](DisplaySession& display) { return run_demo_from(display, {place, {}}); };
    };
    const std::uint64_t link = tunnel.whole_from + 7, last = demo.timeline.presents;
    const std::set<std::uint64_t> wanted = {1,          2,         round.whole_from - 1, round.whole_from,
                                            round.whole_from + 1, link - 1, link, link + 1,
                                            (link / interval + 1) * interval, last};
    const StraightRun straight = straight_run({}, wanted);

    PathFrames frames;
    frames.foresee({demo.timeline, demo.last_poll_ns});
    const std::atomic<bool> stopping{false};
    produce_path(frames, from(tunnel), {}, {link, true}, stopping);
    frames.rethrow_failure();
    EXPECT_FALSE(frames.available(link - 1));
    EXPECT_EQ(frames.available_through(link), last);
    EXPECT_EQ(frames.produced(), 0u);
    EXPECT_EQ(frames.gap_start(link - 1, round.whole_from), round.whole_from);
    EXPECT_EQ(frames.timeline().plays.size(), demo.timeline.plays.size());  // foreseen, not produced

    // From the round's first whole frame on, until it meets the tunnel's.
    produce_path(frames, from(round), {}, {round.whole_from, true}, stopping);
    EXPECT_EQ(frames.available_through(round.whole_from), last);
    EXPECT_LT(frames.available_through(round.whole_from - 1), round.whole_from);
    produce_path(frames, run_demo, {}, {0, true}, stopping);
    frames.rethrow_failure();
    EXPECT_EQ(frames.produced(), last);
    ASSERT_TRUE(frames.end());
    EXPECT_EQ(frames.end()->end_ns, demo.timeline.end_ns);

    FrameCursor cursor(frames);
    for (const std::uint64_t frame : wanted) EXPECT_TRUE(drawn_as(cursor, frame, straight.frames.at(frame)));
    for (auto frame = wanted.rbegin(); frame != wanted.rend(); ++frame)
        EXPECT_TRUE(drawn_as(cursor, *frame, straight.frames.at(*frame)));

    // A key that changes the path takes back every stretch after its frame.
    EXPECT_EQ(frames.keep_up_to(round.whole_from + 1), round.whole_from + 1);
    EXPECT_FALSE(frames.foreseen());
    EXPECT_FALSE(frames.end());
    EXPECT_EQ(frames.produced(), round.whole_from + 1);
    EXPECT_FALSE(frames.available(link));
    EXPECT_TRUE(drawn_as(cursor, round.whole_from + 1, straight.frames.at(round.whole_from + 1)));
}

// A path that ends otherwise than foreseen is a failure, not a new end.
TEST(PathFrames, AnEndOtherThanTheOneForeseenFails) {
    ForeseenDemo demo = foresee_demo();
    demo.timeline.end_ns += 1;
    PathFrames frames;
    frames.foresee({demo.timeline, demo.last_poll_ns});
    const std::atomic<bool> stopping{false};
    produce_path(frames, run_demo, {}, {0, true}, stopping);
    EXPECT_THROW(frames.rethrow_failure(), std::logic_error);
    EXPECT_EQ(frames.end()->end_ns, demo.timeline.end_ns);
}

}  // namespace
}  // namespace vga
