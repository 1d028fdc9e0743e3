// The player's rules, the same for the window and the page: the speed
// ladder, the range that every seek keeps to, the pace, pause and steps,
// loop and the end, scene plays, and what a typed key does to the timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "display/clock.hpp"
#include "display/timeline.hpp"
#include "player/controls.hpp"
#include "player/path_player.hpp"
#include "player/transport.hpp"
#include "demo/path_timeline.hpp"
#include "demo/sequence.hpp"

namespace vga {
namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr std::uint64_t seconds = 1'000'000'000;

void wait_for_end(const PathFrames& frames) {
    while (!frames.end()) {
        frames.rethrow_failure();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A transport over the demo's path, produced to its end before the test
// goes on, on a clock the test turns.
struct Played {
    explicit Played(TransportSettings settings = {}, std::vector<ScheduledKey> presses = {})
        : path(run_demo, std::move(presses), changes_path), transport(path, settings) {
        wait_for_end(path.frames());
        transport.tick(now);
    }
    std::uint64_t apply(Control control, double value = 0) {
        transport.apply({control, value}, now);
        return transport.tick(now);
    }
    std::uint64_t after(std::int64_t wall_ns) {
        now += wall_ns;
        return transport.tick(now);
    }
    PathPlayer path;
    Transport transport;
    std::int64_t now = 1'000 * ms;
};

std::uint64_t frame_at(std::uint64_t ns) { return frame_at_time(ns); }

TEST(Transport, OpensAtTheRangesStartOrTheMomentAsked) {
    EXPECT_EQ(Played().transport.frame(), 1u);
    TransportSettings range;
    range.from_ns = 20 * seconds;
    EXPECT_EQ(Played(range).transport.frame(), VirtualClock::first_present_from(20 * seconds));
    range.open_ns = 30 * seconds;
    EXPECT_EQ(Played(range).transport.frame(), frame_at(30 * seconds));
}

// Every way to move keeps to the range: --from/--to, ?from/?to.
TEST(Transport, EverySeekKeepsToTheRange) {
    TransportSettings range;
    range.from_ns = 20 * seconds;
    range.to_ns = 40 * seconds;
    const std::uint64_t first = VirtualClock::first_present_from(range.from_ns);
    const std::uint64_t last = frame_at(range.to_ns);
    struct Case {
        const char* what;
        Control control;
        double value;
        std::uint64_t from;  // the frame before the control
        std::uint64_t to;
    };
    const Case cases[] = {
        {"Home", Control::start, 0, first + 300, first},
        {"End", Control::end, 0, first, last},
        {"10 s back near the start", Control::back_10s, 0, first + 60, first},
        {"10 s ahead near the end", Control::ahead_10s, 0, last - 60, last},
        {"5 s back", Control::back_5s, 0, first + 600, first + 300},
        {"1 s ahead", Control::ahead_1s, 0, first, first + 60},
        {"a frame back at the start", Control::frame_back, 0, first, first},
        {"a frame ahead at the end", Control::frame_ahead, 0, last, last},
        {"the timeline before the start", Control::seek_frame, 0, first + 10, first},
        {"the timeline past the end", Control::seek_frame, 1e9, first, last},
        {"0", Control::seek_tenth, 0, last, first},
        {"5", Control::seek_tenth, 5, first, first + (last - first) / 2},
        {"9", Control::seek_tenth, 9, first, first + (last - first) * 9 / 10},
    };
    Played played(range);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        played.apply(Control::seek_frame, static_cast<double>(c.from));
        ASSERT_EQ(played.transport.frame(), c.from);
        EXPECT_EQ(played.apply(c.control, c.value), c.to);
    }
    const BarState bar = played.transport.bar();
    EXPECT_EQ(bar.first_frame, first);
    EXPECT_EQ(bar.last_frame, last);
    EXPECT_EQ(bar.total_ns, range.to_ns);
}

TEST(Transport, OneSpeedLadderForKeysButtonsAndTheSlider) {
    struct Case {
        long double from;
        Control control;
        double value;
        long double to;
    };
    const Case cases[] = {
        {1, Control::slower, 0, 0.75L},     {0.75L, Control::slower, 0, 0.5L},  {0.5L, Control::slower, 0, 0.25L},
        {0.25L, Control::slower, 0, 0.25L}, {1, Control::faster, 0, 1.25L},     {1.25L, Control::faster, 0, 1.5L},
        {1.5L, Control::faster, 0, 2},      {2, Control::faster, 0, 4},         {8, Control::faster, 0, 8},
        {3, Control::faster, 0, 4},         {3, Control::slower, 0, 2},         {0.6L, Control::slower, 0, 0.5L},
        {0.6L, Control::faster, 0, 0.75L},  {1000, Control::slower, 0, 8},      {1000, Control::faster, 0, 1000},
        {0.01L, Control::faster, 0, 0.25L}, {1, Control::set_speed, 8, 8},     {1, Control::set_speed, 0, 0.25L},
        {1, Control::set_speed, 3, 1},      {1, Control::set_speed, 5, 1.5L},  {1, Control::set_speed, 99, 8},
        {1, Control::set_speed, -3, 0.25L}, {4, Control::normal_speed, 0, 1}, {0.01L, Control::normal_speed, 0, 1},
        {1000, Control::normal_speed, 0, 1},
    };
    PathPlayer path(run_demo, {}, changes_path);
    for (const Case& c : cases) {
        TransportSettings settings;
        settings.speed = c.from;
        Transport transport(path, settings);
        transport.apply({c.control, c.value}, 0);
        EXPECT_EQ(transport.bar().speed, c.to) << static_cast<double>(c.from);
    }
}

// The help of the speed keys lists the ladder the keys step on, in order.
TEST(Transport, TheSpeedKeysWordsNameTheLadder) {
    const auto slower = std::find_if(control_rows().begin(), control_rows().end(),
                                     [](const ControlRow& row) { return row.control == Control::slower; });
    ASSERT_NE(slower, control_rows().end());
    std::string steps;
    for (const long double speed : Transport::speed_ladder) {
        char text[16];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(speed));
        steps += (steps.empty() ? "" : ", ") + std::string(text);
    }
    EXPECT_NE(slower->words.find(steps + " times"), std::string_view::npos) << slower->words << " and " << steps;
}

TEST(Transport, ThePaceFollowsTheWallClockAtTheSpeed) {
    Played played;
    // 1 s of wall time is 60 frames at 1x; paused, nothing moves.
    EXPECT_EQ(played.after(1'000 * ms), 61u);
    played.apply(Control::toggle_pause);
    EXPECT_EQ(played.after(5'000 * ms), 61u);
    EXPECT_TRUE(played.transport.bar().paused);
    played.apply(Control::toggle_pause);
    EXPECT_EQ(played.after(500 * ms), 91u);
    // Two steps up the ladder: 1.5×, then 2×.
    played.apply(Control::faster);
    played.apply(Control::faster);
    EXPECT_EQ(played.after(500 * ms), 136u);
    played.apply(Control::faster);
    EXPECT_EQ(played.after(500 * ms), 196u);
    // A step pauses.
    EXPECT_EQ(played.apply(Control::frame_ahead), 197u);
    EXPECT_TRUE(played.transport.paused());
    EXPECT_EQ(played.after(1'000 * ms), 197u);
}

TEST(Transport, PreviousAndNextScenePlay) {
    Played played;
    const std::vector<PlayTick> ticks = played.transport.bar().ticks;
    ASSERT_EQ(ticks.size(), 9u);
    played.apply(Control::seek_frame, static_cast<double>(ticks[3].frame + 100));
    EXPECT_EQ(played.apply(Control::previous_play), ticks[3].frame);  // the start of the play showing
    EXPECT_EQ(played.apply(Control::previous_play), ticks[2].frame);  // at that start: the one before
    EXPECT_EQ(played.apply(Control::next_play), ticks[3].frame);
    played.apply(Control::seek_frame, static_cast<double>(ticks[8].frame + 5));
    const std::uint64_t in_last = played.transport.frame();
    EXPECT_EQ(played.apply(Control::next_play), in_last);  // nothing after the last
    played.apply(Control::seek_frame, 5);
    EXPECT_EQ(played.apply(Control::previous_play), 1u);
}

TEST(Transport, TheEndStopsOrLoopsAndPlayStartsAgain) {
    TransportSettings range;
    range.to_ns = 2 * seconds;
    Played played(range);
    played.after(3'000 * ms);
    played.after(0);
    EXPECT_TRUE(played.transport.ended());
    EXPECT_EQ(played.transport.frame(), frame_at(2 * seconds));
    EXPECT_EQ(played.apply(Control::toggle_pause), 1u);  // play again
    EXPECT_FALSE(played.transport.ended());

    range.loop = true;
    Played looping(range);
    looping.after(3'000 * ms);
    EXPECT_EQ(looping.after(0), 1u);
    EXPECT_FALSE(looping.transport.ended());
}

// End while playing goes to the last frame and pauses there, for as long
// as the viewer looks, where the end that play reaches ends the run (the
// window closes); play from there reaches the end at once, or loops.
TEST(Transport, EndPausesOnTheLastFrameUntilPlayGoesOn) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "not looping");
        TransportSettings range;
        range.to_ns = 20 * seconds;
        range.loop = loop;
        Played played(range);
        EXPECT_EQ(played.after(500 * ms), 31u);
        const std::uint64_t last = frame_at(range.to_ns);
        EXPECT_EQ(played.apply(Control::end), last);
        for (int look = 0; look < 3; ++look) {
            EXPECT_EQ(played.after(5'000 * ms), last);
            EXPECT_FALSE(played.transport.ended());
            EXPECT_TRUE(played.transport.bar().paused);
        }
        played.apply(Control::toggle_pause);
        EXPECT_EQ(played.after(0), loop ? 1u : last);
        EXPECT_EQ(played.transport.ended(), !loop);
    }
}

// A key the demo drops (anything but v, or v after the rings) leaves the
// total and the ticks as they were; v in the rings gives the new path's.
TEST(Transport, OnlyAKeyThatChangesThePathChangesTheTimeline) {
    Played played;
    played.apply(Control::seek_frame, 100);
    const BarState before = played.transport.bar();
    const std::uint64_t version = played.transport.timeline_version();
    ASSERT_TRUE(before.total_known);
    EXPECT_EQ(before.time_text(), "0:01.67 / 2:26.82");  // frame 100 and the last, 8809

    for (const char* key : {"x", "V", "5"}) played.transport.type(key);
    const BarState after = played.transport.bar();
    EXPECT_TRUE(after.total_known);
    EXPECT_EQ(after.total_ns, before.total_ns);
    EXPECT_EQ(after.ticks.size(), before.ticks.size());
    EXPECT_EQ(played.transport.timeline_version(), version);
    // Seeking back before them takes them out again, and still keeps the path.
    played.apply(Control::start);
    EXPECT_TRUE(played.transport.bar().total_known);

    played.apply(Control::seek_frame, 100);
    played.transport.type("v");
    wait_for_end(played.path.frames());
    const Timeline skipped = path_timeline({{"v", VirtualClock::present_time(100) + 1}});
    const BarState changed = played.transport.bar();
    EXPECT_NE(played.transport.timeline_version(), version);
    EXPECT_EQ(changed.total_ns, skipped.end_ns);
    EXPECT_EQ(changed.ticks.size(), skipped.plays.size());
    // The keys typed before left the path when it went back before them.
    EXPECT_EQ(played.path.presses().size(), 1u);
}

// A key typed while paused enters the path after the frame showing, as one
// typed while it plays; one typed before the first frame showed (the path
// computed up to --from without it) goes nowhere.
TEST(Transport, AKeyTypedInAPauseCountsAndOneBeforeTheFirstFrameGoesNowhere) {
    PathPlayer path(run_demo, {}, changes_path);
    TransportSettings range;
    range.from_ns = 100 * seconds;
    Transport transport(path, range);
    transport.type("v");  // before the first frame showed
    wait_for_end(path.frames());
    transport.tick(0);
    EXPECT_TRUE(path.presses().empty());

    Played played;
    const std::uint64_t last_unskipped = played.transport.bar().last_frame;
    played.apply(Control::seek_frame, 100);
    played.apply(Control::toggle_pause);
    played.transport.type("v");  // in the rings, paused
    ASSERT_EQ(played.path.presses().size(), 1u);
    EXPECT_EQ(played.path.presses()[0].at_ns, VirtualClock::present_time(100) + 1);
    wait_for_end(played.path.frames());
    EXPECT_EQ(played.after(1'000 * ms), 100u);  // still paused

    const Timeline skipped = path_timeline({{"v", VirtualClock::present_time(100) + 1}});
    ASSERT_GE(skipped.plays.size(), 2u);
    ASSERT_EQ(skipped.plays[1].name, "banner");
    ASSERT_NE(skipped.presents, last_unskipped);
    played.apply(Control::toggle_pause);
    const BarState resumed = played.transport.bar();
    EXPECT_EQ(resumed.last_frame, skipped.presents);
    EXPECT_EQ(resumed.time_text(), "0:01.67 / " + frame_time_text(skipped.presents));
    // Played on, the rings end where the skip ends them and the banner follows.
    const std::uint64_t banner = skipped.plays[1].first_frame;
    const auto wall_to = [](std::uint64_t frames) { return static_cast<std::int64_t>(frames) * 1'000 * ms / 60 + ms; };
    EXPECT_EQ(played.after(wall_to(banner - 1 - 100)), banner - 1);
    EXPECT_EQ(played.transport.bar().scene, "rings");
    EXPECT_EQ(played.after(wall_to(1)), banner);
    EXPECT_EQ(played.transport.bar().scene, "banner");
}

TEST(Transport, HoldFreezesUntilTheNextKey) {
    Played played;
    played.apply(Control::hold);
    EXPECT_TRUE(played.transport.holding());
    EXPECT_EQ(played.after(1'000 * ms), 1u);
    played.transport.end_hold(played.now);
    EXPECT_FALSE(played.transport.holding());
    EXPECT_EQ(played.after(1'000 * ms), 61u);
}

// A link names its frame's moment to the hundredth and the bars write the
// same moment as m:ss.cc; either opens at that very frame: every frame of
// the path (frames lie 1/60 s apart) has one.
TEST(Transport, EveryFramesLinkMomentAndWrittenTimeOpenAtThatFrame) {
    EXPECT_EQ(link_moment(1), "0.02");
    EXPECT_EQ(link_moment(2400), "40");
    EXPECT_EQ(link_moment(2401), "40.02");
    EXPECT_EQ(link_moment(6), "0.1");
    for (std::uint64_t frame = 1; frame <= 8809; ++frame) {
        const std::string moment = link_moment(frame);
        const std::size_t point = moment.find('.');
        std::uint64_t hundredths = std::stoull(moment.substr(0, point)) * 100;
        if (point != std::string::npos) {
            const std::string decimals = moment.substr(point + 1);
            ASSERT_LE(decimals.size(), 2u) << moment;
            hundredths += std::stoull(decimals) * (decimals.size() == 1 ? 10 : 1);
        }
        ASSERT_EQ(frame_at(hundredths * 10'000'000), frame) << moment;

        // "m:ss.cc": minutes, two digits of seconds, two of hundredths.
        const std::string text = frame_time_text(frame);
        const std::size_t colon = text.find(':');
        ASSERT_NE(colon, std::string::npos) << text;
        ASSERT_EQ(text.size(), colon + 6) << text;
        ASSERT_EQ(text[colon + 3], '.') << text;
        const std::uint64_t written = std::stoull(text.substr(0, colon)) * 6000 +
                                      std::stoull(text.substr(colon + 1, 2)) * 100 +
                                      std::stoull(text.substr(colon + 4));
        ASSERT_EQ(frame_at(written * 10'000'000), frame) << text;
        ASSERT_EQ(written, hundredths) << text << " and " << moment;
    }
}

}  // namespace
}  // namespace vga
