// The rising bands by what the golden digests cannot show: the order and
// number of the calls, calls wholly off the screen, the restart of each
// play, and colours beyond the palette, which show as its last colour.
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/scenes/scene_test.hpp"

namespace vga {
namespace {

// The band's bottom runs from 640 down to 0, both included.
constexpr std::uint64_t frames = 641;

// One frame's calls in the order made: boxes and lines, as the stretches say.
std::vector<const Call*> calls_in_frame(const CallRecorder& recorder, std::uint64_t frame) {
    static constexpr bool is_box[] = {true, false, false, true, false, false, true,
                                      false, false, true, false, false, true};
    std::vector<const Call*> calls;
    std::uint64_t box = frame * 5;
    std::uint64_t line = frame * 8;
    for (const bool b : is_box) calls.push_back(&recorder.call(b ? op("fill_box") : op("draw_line"), b ? box++ : line++));
    return calls;
}

bool whole(float value) { return std::isfinite(value) && value == std::floor(value); }

// Both plays in one recording: the second starts again from its own values.
TEST(Bands, TwoPlaysOfSixHundredFortyOneFramesWithThirteenCallsEach) {
    CallRecorder recorder;
    recorder.keep_all(op("fill_box"));
    recorder.keep_all(op("draw_line"));
    recorder.keep_all(op("delay"));
    play_bands();
    play_bands();

    const recording::CallRun d{op("delay"), 1}, box{op("fill_box"), 1}, lines{op("draw_line"), 2};
    EXPECT_EQ(recorder.stretches(),
              recording::repeated({d, box, lines, box, lines, box, lines, box, lines, box}, 2 * frames));
    EXPECT_EQ(recorder.count(op("fill_box")) + recorder.count(op("draw_line")), 2u * 8'333);
    for (const Call& delay : recorder.kept(op("delay"))) EXPECT_EQ(delay.passes, 10'001u);
}

TEST(Bands, RiseOneRowAFrameFromBelowTheScreenToAboveIt) {
    CallRecorder recorder;
    recorder.keep_all(op("fill_box"));
    recorder.keep_all(op("draw_line"));
    play_bands();
    play_bands();

    bool beyond_palette = false;
    for (std::uint64_t frame = 0; frame < 2 * frames; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const std::vector<const Call*> calls = calls_in_frame(recorder, frame);
        float lowest_so_far = -1e9f;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Call& call = *calls[i];
            // Whole pixels across the whole width: nothing to round, nothing left at the sides.
            for (const float at : call.at) ASSERT_TRUE(whole(at)) << at;
            ASSERT_EQ(call.at[0], 0.0f);
            ASSERT_EQ(call.at[2], 640.0f);
            // From the band's top edge down the screen.
            ASSERT_GE(call.at[1], lowest_so_far) << "call " << i;
            ASSERT_GE(call.at[3], call.at[1]) << "call " << i;
            lowest_so_far = call.at[1];
            if (call.colour > 15) beyond_palette = true;
            if (frame % frames == 0) {
                // Each play starts wholly below the screen, from its own values.
                ASSERT_GE(call.at[1], 480.0f) << "call " << i;
                if (frame != 0) {
                    const Call& first = *calls_in_frame(recorder, 0)[i];
                    ASSERT_TRUE(same_points(call, first.at)) << "call " << i;
                    ASSERT_EQ(call.colour, first.colour) << "call " << i;
                }
                continue;
            }
            // The frame before, one row higher.
            const Call& before = *calls_in_frame(recorder, frame - 1)[i];
            ASSERT_TRUE(same_points(call, {0, before.at[1] - 1, 640, before.at[3] - 1})) << "call " << i;
            ASSERT_EQ(call.colour, before.colour) << "call " << i;
            // and each play ends wholly above it.
            if (frame % frames == frames - 1) {
                ASSERT_LT(call.at[3], 0.0f) << "call " << i;
            }
        }
        // The band in colours, the box under it black, which wipes the screen.
        for (std::size_t i = 0; i + 1 < calls.size(); ++i) ASSERT_NE(calls[i]->colour, erase_colour) << "call " << i;
        ASSERT_EQ(calls.back()->colour, erase_colour);
    }
    EXPECT_TRUE(beyond_palette) << "a line beyond the palette's colours, shown as its last";
}

}  // namespace
}  // namespace vga
