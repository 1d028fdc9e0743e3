/*
 * Plays the squares scene once from phase 0 and checks its recorded lines against a corner formula
 * written out here on its own. line_index() turns frame, side and cell into a call number, and the
 * suite's tests read frames 1, 2 and 270 through it, the ones play() keeps. The last test stands
 * apart from that shared run: it plays the scene again from other phases, each time with its own
 * recorder and variables.
 */
#include <array>
#include <cstdint>

#include "tests/scenes/scene_test.hpp"

namespace vga {
namespace {

// 13 rows of 17 squares make 221 cells, so a frame has 4 × 221 × 2 = 1,768 lines.
constexpr std::uint64_t cells = 13 * 17;
constexpr std::uint64_t lines_per_frame = 4 * cells * 2;
constexpr std::uint64_t frames = 270;

// Line of a side (0 to 3) of a cell (row × 17 + column) in a frame: erase, then draw.
std::uint64_t line_index(std::uint64_t frame, std::uint64_t side, std::uint64_t cell, bool drawn) {
    // A frame goes through all cells for one side before it starts the next side: the erase of
    // side 1, cell 0 in frame 1 is call 221 × 2 = 442.
    return (frame - 1) * lines_per_frame + (side * cells + cell) * 2 + (drawn ? 1 : 0);
}

class SquaresRun : public SceneRun<SquaresRun> {
public:
    static void play(CallRecorder& stand_in) {
        stand_in.keep(op("draw_line"), 0, 2 * lines_per_frame);  // frames 1 and 2
        stand_in.keep(op("draw_line"), (frames - 1) * lines_per_frame, lines_per_frame);
        stand_in.keep_all(op("delay"));
        play_squares(shared);  // from the program-start value 0
    }

protected:
    static const Call& line(std::uint64_t frame, std::uint64_t side, std::uint64_t cell, bool drawn) {
        return recorder->call(op("draw_line"), line_index(frame, side, cell, drawn));
    }
    // Outlives play(), so that a test can read the phase the scene ends with.
    static inline SharedVariables shared{};
};

// At 2 degrees a frame the phase goes from 0 to -540 in 270 frames, and 270 × 1,768 = 477,360
// lines.
TEST_F(SquaresRun, TwoHundredSeventyFramesOfEveryGridSideThenADelay) {
    EXPECT_EQ(recorder->stretches(),
              recording::repeated({{op("draw_line"), lines_per_frame}, {op("delay"), 1}}, frames));
    EXPECT_EQ(recorder->count(op("draw_line")), 477'360u);
    for (const Call& delay : recorder->kept(op("delay"))) EXPECT_EQ(delay.passes, 1'501u);
    EXPECT_TRUE(same_single(shared.spin_phase.value(), -540.0f));
}

// At phase -2 the side starts at 20 × sin(-2°) = -0.698, 20 × cos(-2°) = 19.988 and ends 90
// degrees further on. The two values near 0.698 differ in their last digits because 3.141592 is a
// little less than pi.
TEST_F(SquaresRun, FirstFrameSideZeroOfTheCornerCell) {
    const Call& drawn = line(1, 0, 0, true);
    EXPECT_TRUE(
        same_points(drawn, {-0.6979897618293762f, 19.987815856933594f, 19.987815856933594f, 0.6979964375495911f}));
    EXPECT_EQ(drawn.colour, 4);
}

// The corner formula, written out for each cell, gives every kept line bit for
// bit: the scene's once-per-side offsets change nothing.
TEST_F(SquaresRun, EveryLineFollowsTheCornerFormula) {
    const extended deg_per_rad = single(180 / extended{3.141592f});
    // Each coordinate is rounded to float once, at the very end; rounding an earlier step could
    // change the last bit and fail the comparison.
    const auto corner = [&](extended angle, extended cell_x, extended cell_y) {
        return std::array<float, 2>{single(sine(angle / deg_per_rad) * 20 + cell_x),
                                    single(cosine(angle / deg_per_rad) * 20 + cell_y)};
    };
    for (const std::uint64_t frame : {std::uint64_t{1}, frames}) {
        const extended phase = -2.0L * static_cast<extended>(frame);
        for (std::uint64_t side = 0; side < 4; ++side) {
            const extended angle = 90.0L * static_cast<extended>(side);
            for (std::uint64_t cell = 0; cell < cells; ++cell) {
                const extended x = 40.0L * static_cast<extended>(cell % 17);
                const extended y = 40.0L * static_cast<extended>(cell / 17);
                // Adding 2 takes back this frame's turn: frame 1 has phase -2 and erases at phase
                // 0.
                const auto erase_from = corner(angle + phase + 2, x, y);
                const auto erase_to = corner(angle + phase + 2 + 90, x, y);
                const auto draw_from = corner(angle + phase, x, y);
                const auto draw_to = corner(angle + 90 + phase, x, y);
                ASSERT_TRUE(same_points(line(frame, side, cell, false),
                                        {erase_from[0], erase_from[1], erase_to[0], erase_to[1]}));
                ASSERT_TRUE(
                    same_points(line(frame, side, cell, true), {draw_from[0], draw_from[1], draw_to[0], draw_to[1]}));
            }
        }
    }
}

// Whole-number angle sums are exact, so every erase is last frame's side.
TEST_F(SquaresRun, EraseRepeatsThePreviousFramesSide) {
    for (std::uint64_t side = 0; side < 4; ++side) {
        for (std::uint64_t cell = 0; cell < cells; ++cell) {
            // Frame 2 has phase -4 and erases at -4 + 2 = -2, the phase frame 1 drew with.
            const Call& erased = line(2, side, cell, false);
            ASSERT_TRUE(same_points(erased, line(1, side, cell, true).at));
            ASSERT_EQ(erased.colour, 0);
        }
    }
}

TEST_F(SquaresRun, LastFrameCentreSquarePointsUpDownLeftAndRight) {
    // Row 6, column 8 is centred on (320, 240). At -540 degrees, one and a half turns, the sine is
    // 0 and the cosine -1, so side 0 starts at (320, 220).
    const std::array<std::array<double, 2>, 4> corners = {{{320, 220}, {300, 240}, {320, 260}, {340, 240}}};
    for (std::uint64_t side = 0; side < 4; ++side) {
        const Call& drawn = line(frames, side, 6 * 17 + 8, true);
        EXPECT_TRUE(near_single(drawn.at[0], corners[side][0], 1e-3)) << "side " << side;
        EXPECT_TRUE(near_single(drawn.at[1], corners[side][1], 1e-3)) << "side " << side;
        EXPECT_TRUE(near_single(drawn.at[2], corners[(side + 1) % 4][0], 1e-3)) << "side " << side;
        EXPECT_TRUE(near_single(drawn.at[3], corners[(side + 1) % 4][1], 1e-3)) << "side " << side;
    }
}

// The frame loop runs while spin_phase is above -540, whatever it starts from.
TEST(Squares, StartingPhase) {
    struct Case {
        float entry;
        std::uint64_t frames;
        float left;
    };
    // -540 itself runs no frame, while -539 is still above it and runs one that oversteps to -541.
    const Case cases[] = {{-540.0f, 0, -540.0f}, {-600.5f, 0, -600.5f}, {-538.0f, 1, -540.0f}, {-539.0f, 1, -541.0f}};
    for (const Case& c : cases) {
        CallRecorder recorder;
        SharedVariables shared;
        shared.spin_phase = c.entry;
        play_squares(shared);
        // Stretches cover calls that were not kept, so this recorder needs no keep().
        EXPECT_EQ(recorder.stretches(),
                  recording::repeated({{op("draw_line"), lines_per_frame}, {op("delay"), 1}}, c.frames))
            << "entry " << c.entry;
        EXPECT_TRUE(same_single(shared.spin_phase.value(), c.left)) << "entry " << c.entry;
    }
}

}  // namespace
}  // namespace vga
