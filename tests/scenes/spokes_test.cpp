/*
 * Plays the spokes scene once for the whole suite and checks the display calls it made: their
 * order and number, chosen end points, and that a frame wipes what the last one drew. The first
 * test judges the whole run by its counts and stretches; the others fetch single lines through
 * line(), which reaches just the kept frames 1, 2 and 360. A test of another frame needs play() to
 * keep that frame's lines first.
 */
#include <array>
#include <cmath>
#include <cstdint>

#include "tests/scenes/scene_test.hpp"

namespace vga {
namespace {

// 19 angles (0 to 360 in steps of 20) × 5 lengths × 2 lines, an erase and a draw.
constexpr std::uint64_t lines_per_frame = 190;
constexpr std::uint64_t frames = 360;

class SpokesRun : public SceneRun<SpokesRun> {
public:
    static void play(CallRecorder& stand_in) {
        stand_in.keep(op("draw_line"), 0, 2 * lines_per_frame);  // frames 1 and 2
        stand_in.keep(op("draw_line"), (frames - 1) * lines_per_frame, lines_per_frame);
        stand_in.keep(op("delay"), 0, 200);
        SharedVariables shared;
        shared.deg_per_rad = 57.29579f;  // as the ring clusters leave it
        play_spokes(shared);
        deg_per_rad_after = shared.deg_per_rad.value();
    }

protected:
    // Pair number `pair` (angle index × 5 + length) of a frame: erase, then draw.
    static const Call& line(std::uint64_t frame, std::uint64_t pair, bool drawn) {
        // Frames count from 1, calls from 0: the draw of pair 4 in frame 360 is call 359 × 190 + 4
        // × 2 + 1 = 68,219.
        return recorder->call(op("draw_line"), (frame - 1) * lines_per_frame + pair * 2 + (drawn ? 1 : 0));
    }
    static inline float deg_per_rad_after = 0;
};

TEST_F(SpokesRun, EachSegmentIsErasedDrawnAndFollowedByADelay) {
    EXPECT_EQ(recorder->stretches(), recording::repeated({{op("draw_line"), 2}, {op("delay"), 1}}, frames * 19 * 5));
    EXPECT_EQ(recorder->count(op("draw_line")), 68'400u);
    EXPECT_EQ(recorder->delay_passes(), 34'200u * 151);
    for (const Call& delay : recorder->kept(op("delay"))) EXPECT_EQ(delay.passes, 151u);
    EXPECT_EQ(deg_per_rad_after, 57.29579f) << "the spokes only read deg_per_rad";
}

TEST_F(SpokesRun, WorkedSegments) {
    struct Case {
        std::uint64_t frame;  // = rotation
        std::uint64_t angle_index;
        std::uint64_t length;
        std::array<float, 4> at;
    };
    // A length step is 50 pixels from the centre (320, 240): length 4 at 1 degree starts at x =
    // 320 + 200 × cos 1° = 519.97. The second case pins the signs: its last x is 320 + 50 × sin(1°
    // - 20°) = 303.72.
    const Case cases[] = {
        {1, 0, 4, {519.9695434570312f, 243.490478515625f, 323.490478515625f, 439.96954345703125f}},
        {1, 1, 1, {366.67901611328125f, 257.91839599609375f, 303.7215881347656f, 286.67901611328125f}},
        {360, 0, 4, {520.0f, 239.99974060058594f, 319.9997253417969f, 440.0f}},
        {1, 7, 0, {320.0f, 240.0f, 320.0f, 240.0f}},  // length 0: the centre pixel
    };
    for (const Case& c : cases) {
        const Call& drawn = line(c.frame, c.angle_index * 5 + c.length, true);
        EXPECT_TRUE(same_points(drawn, c.at)) << "rotation " << c.frame << " angle " << c.angle_index * 20;
        EXPECT_EQ(drawn.colour, 4);
    }
}

// g - 1 is exact, so the erase repeats last frame's segment bit for bit.
TEST_F(SpokesRun, EraseRepeatsThePreviousFramesSegment) {
    for (std::uint64_t pair = 0; pair < 95; ++pair) {
        const Call& erased = line(2, pair, false);
        EXPECT_TRUE(same_points(erased, line(1, pair, true).at)) << "pair " << pair;
        EXPECT_EQ(erased.colour, 0);
    }
}

// Angles 0 and 360 give the same spoke, as pixels.
TEST_F(SpokesRun, AnglesZeroAndThreeSixtyCoincide) {
    for (std::uint64_t frame : {1u, 360u}) {
        for (std::uint64_t length = 0; length < 5; ++length) {
            const Call& at_zero = line(frame, length, true);
            const Call& at_full_turn = line(frame, 18 * 5 + length, true);
            for (std::size_t i = 0; i < 4; ++i) {
                // Rounded first, since a full turn in rounded numbers is slightly off: rotation
                // 360 above gives y = 239.99974, not 240.
                EXPECT_EQ(std::nearbyint(at_zero.at[i]), std::nearbyint(at_full_turn.at[i]))
                    << "frame " << frame << " length " << length;
            }
        }
    }
}

}  // namespace
}  // namespace vga
