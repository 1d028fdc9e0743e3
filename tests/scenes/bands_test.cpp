#include <cstdint>

#include "tests/scenes/scene_test.hpp"

namespace vga {
namespace {

constexpr std::uint64_t frames = 641;

// One frame's calls: the y of the first point from band_top, of the second
// from band_bottom (a box) or band_top (a line), and the colour.
struct BandCall {
    Op op;
    int first_y;
    int second_y;
    int colour;
};
constexpr BandCall frame_calls[13] = {
    {op("fill_box"), -40, -40, 8}, {op("draw_line"), -38, -38, 7}, {op("draw_line"), -36, -36, 20},
    {op("fill_box"), -35, -35, 8}, {op("draw_line"), -33, -33, 7}, {op("draw_line"), -31, -31, 20},
    {op("fill_box"), -30, -30, 8}, {op("draw_line"), -28, -28, 7}, {op("draw_line"), -26, -26, 20},
    {op("fill_box"), -25, -25, 8}, {op("draw_line"), -23, -23, 7}, {op("draw_line"), -21, -21, 20},
    {op("fill_box"), -20, -20, 0},
};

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

    std::uint64_t next_box = 0;
    std::uint64_t next_line = 0;
    for (std::uint64_t frame = 0; frame < 2 * frames; ++frame) {
        const int bottom = 640 - static_cast<int>(frame % frames);
        const int top = bottom - 10;
        for (const BandCall& expected : frame_calls) {
            const bool box_call = expected.op == op("fill_box");
            const Call& call = recorder.call(expected.op, box_call ? next_box++ : next_line++);
            const int second_y = (box_call ? bottom : top) + expected.second_y;
            ASSERT_TRUE(same_points(
                call, {0.0f, static_cast<float>(top + expected.first_y), 640.0f, static_cast<float>(second_y)}))
                << "frame " << frame;
            ASSERT_EQ(call.colour, expected.colour) << "frame " << frame;
        }
    }
}

}  // namespace
}  // namespace vga
