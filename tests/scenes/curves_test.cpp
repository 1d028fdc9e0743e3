#include <array>
#include <cstdint>
#include <vector>

#include "tests/scenes/scene_test.hpp"

namespace vga {
namespace {

constexpr std::uint64_t passes_per_frame = 75'129;
constexpr std::uint64_t lines_per_frame = 2 * passes_per_frame;

const float pi_approx = 3.141592f;
const float step = single(extended{pi_approx} * 100 / 65536);

// The angles in degrees that one frame's loop visits, summed in single
// precision as the loop sums them.
std::vector<float> loop_angles() {
    std::vector<float> angles;
    for (float deg = 0; deg <= 360.0f; deg = single(extended{deg} + step)) angles.push_back(deg);
    return angles;
}

// Both segments of one pass, written straight from the curve formulas.
std::array<std::array<float, 4>, 2> segments(float frame, float angle_deg) {
    const extended n = frame;
    const extended a = single(extended{angle_deg} * pi_approx / 180);
    const extended s = step;
    const extended R = 25;
    const float x1 = single(cosine(n * a) * R + cosine(a * 2) * R + 0.5f + 100);
    const float x2 = single(cosine(n * a + s) * R + cosine(a * 2 + s) * R + 0.5f + 100);
    return {{{x1, single((-R) * sine(a * 3) + cosine(a * 3) * R + 0.5f + 100), x2,
              single((-R) * sine(a * 3 + s) + cosine(a * 3 + s) * R + 0.5f + 100)},
             {x1, single((-R) * sine(a * 3) - cosine(a * 3) * R + 0.5f + 170), x2,
              single((-R) * sine(a * 3 + s) - cosine(a * 3 + s) * R + 0.5f + 170)}}};
}

// The step and the angle sequence the run below is checked against.
TEST(Curves, StepAndAngleLoop) {
    EXPECT_TRUE(same_single(step, from_bits(0x3B9D1461)));
    const std::vector<float> angles = loop_angles();
    EXPECT_EQ(angles.size(), passes_per_frame) << "exact arithmetic would give 75,099";
    EXPECT_TRUE(same_single(angles.back(), 359.99835205078125f));
    EXPECT_TRUE(same_single(single(extended{angles.back()} + step), 360.0031433105469f));
}

// One run of the whole scene; frames 1 and 10 are kept in full and compared
// with the formulas pass by pass.
TEST(Curves, TenFramesOfTwoSegmentsPerAngle) {
    CallRecorder recorder;
    recorder.keep(op("draw_line"), 0, lines_per_frame);
    recorder.keep(op("draw_line"), 9 * lines_per_frame, lines_per_frame);
    recorder.keep_all(op("fill_box"));
    recorder.keep_all(op("delay"));
    play_curves();

    EXPECT_EQ(recorder.stretches(),
              recording::repeated({{op("delay"), 1}, {op("fill_box"), 1}, {op("draw_line"), lines_per_frame}}, 10));
    for (const Call& box : recorder.kept(op("fill_box"))) {
        EXPECT_TRUE(same_points(box, {0, 0, 640, 480}));
        EXPECT_EQ(box.colour, 0);
    }
    for (const Call& delay : recorder.kept(op("delay"))) EXPECT_EQ(delay.passes, 1'000'001u);

    // The first pass of the first frame, as worked out by hand.
    EXPECT_TRUE(
        same_points(recorder.call(op("draw_line"), 0), {150.5f, 125.5f, 150.49942016601562f, 125.37986755371094f}));
    EXPECT_TRUE(
        same_points(recorder.call(op("draw_line"), 1), {150.5f, 145.5f, 150.49942016601562f, 145.3804473876953f}));

    const std::vector<float> angles = loop_angles();
    ASSERT_EQ(angles.size(), passes_per_frame);
    for (const std::uint64_t frame : {1u, 10u}) {
        for (std::uint64_t pass = 0; pass < passes_per_frame; ++pass) {
            const auto expected = segments(static_cast<float>(frame), angles[pass]);
            const std::uint64_t first = (frame - 1) * lines_per_frame + 2 * pass;
            for (std::uint64_t k = 0; k < 2; ++k) {
                const Call& line = recorder.call(op("draw_line"), first + k);
                ASSERT_TRUE(same_points(line, expected[k])) << "frame " << frame << " pass " << pass;
                ASSERT_EQ(line.colour, 4);
            }
        }
    }
}

}  // namespace
}  // namespace vga
