// The path's timeline pre-pass: a run stopped as soon as the question is
// answered gives the timeline so far, which agrees with the whole path's on
// every play it has seen.
#include <gtest/gtest.h>

#include "display/clock.hpp"
#include "demo/path_timeline.hpp"

namespace vga {
namespace {

TEST(PathTimeline, StopsWhenAnsweredWithTheTimelineSoFar) {
    const std::vector<ScheduledKey> skip = {{"v", 0}};
    const Timeline whole = path_timeline(skip);
    ASSERT_TRUE(whole.complete);
    ASSERT_EQ(whole.plays.size(), 4u);  // rings, banner, bands, tunnel
    EXPECT_TRUE(whole.plays.back().ended);

    // Stopped at the first present after the banner's end, in the bands.
    const Timeline so_far = path_timeline(skip, [](const Timeline& timeline) {
        const ScenePlay* banner = timeline.first_play("banner");
        return banner && banner->ended;
    });
    EXPECT_FALSE(so_far.complete);
    ASSERT_EQ(so_far.plays.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(whole.plays[i].name);
        const ScenePlay& seen = so_far.plays[i];
        const ScenePlay& play = whole.plays[i];
        EXPECT_EQ(seen.number, play.number);
        EXPECT_EQ(seen.start_ns, play.start_ns);
        EXPECT_EQ(seen.end_ns, play.end_ns);
        EXPECT_EQ(seen.presents, play.presents);
        EXPECT_TRUE(seen.ended);
    }
    const ScenePlay& playing = so_far.plays[2];
    EXPECT_EQ(playing.name, "bands");
    EXPECT_FALSE(playing.ended);
    EXPECT_EQ(playing.start_ns, whole.plays[2].start_ns);
    EXPECT_EQ(playing.end_ns, so_far.end_ns);
    EXPECT_EQ(so_far.end_ns, VirtualClock::present_time(so_far.presents));
    EXPECT_EQ(so_far.presents, whole.plays[0].presents + whole.plays[1].presents + playing.presents);
    EXPECT_EQ(playing.presents, 1u);  // the first present after the banner's end
}

}  // namespace
}  // namespace vga
