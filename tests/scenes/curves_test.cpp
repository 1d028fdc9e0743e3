#include <array>
#include <cstdint>
#include <vector>

#include "scenes/curve_segments.hpp"
#include "tests/scenes/marked_ahead.hpp"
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
    Recorder recorder;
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

bool same_segments(const CurveSegments& a, const CurveSegments& b) {
    return same_single(a.x1.value(), b.x1.value()) && same_single(a.x2.value(), b.x2.value()) &&
           same_single(a.first_y1.value(), b.first_y1.value()) && same_single(a.first_y2.value(), b.first_y2.value()) &&
           same_single(a.second_y1.value(), b.second_y1.value()) &&
           same_single(a.second_y2.value(), b.second_y2.value());
}

// Any run of a frame's passes, computed apart with a memo of its own (fresh,
// kept from the same run of another frame, or last used for another run),
// is the same as that stretch of the whole frame.
TEST(CurveSegments, RunsOfPassesAreTheirStretchOfTheFrame) {
    const std::vector<float> angles = loop_angles();
    ASSERT_EQ(curve_angles_deg().size(), angles.size());
    for (std::size_t pass = 0; pass < angles.size(); ++pass)
        ASSERT_TRUE(same_single(curve_angles_deg()[pass].value(), angles[pass])) << "pass " << pass;

    struct Run {
        std::size_t first, count;
    };
    const std::vector<Run> runs = {{0, 1}, {0, 4096}, {18'000, 9'000}, {passes_per_frame - 1, 1}, {60'000, 15'129}};
    std::vector<CurveSegments> whole(passes_per_frame);
    RepeatingAngles whole_terms;
    std::vector<RepeatingAngles> run_terms(runs.size());
    RepeatingAngles shared_terms;  // asked for every run in turn
    for (const int frame : {1, 2, 7, 10}) {
        compute_curve_segments(frame, 0, whole, whole_terms);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const Run run = runs[r];
            for (RepeatingAngles* terms : {&run_terms[r], &shared_terms}) {
                std::vector<CurveSegments> part(run.count);
                compute_curve_segments(frame, run.first, part, *terms);
                for (std::size_t i = 0; i < run.count; ++i)
                    ASSERT_TRUE(same_segments(part[i], whole[run.first + i]))
                        << "frame " << frame << ", run from " << run.first << ", pass " << run.first + i;
            }
        }
    }
    // The first pass of frame 10, from the formulas.
    const auto expected = segments(10, angles[0]);
    EXPECT_TRUE(same_single(whole[0].x1.value(), expected[0][0]));
    EXPECT_TRUE(same_single(whole[0].second_y2.value(), expected[1][3]));
}

// Frame 3 from a source of segments computed ahead (marked), the others
// from the scene; every frame is asked for once, in order, with room for
// every pass.
TEST(Curves, DrawsTheFramesASourceComputedAhead) {
    Recorder recorder;
    recorder.keep(op("draw_line"), 2 * lines_per_frame, 2 * lines_per_frame);
    MarkedAhead<CurveSegments> source(
        3, [](std::size_t i) { return CurveSegments{Single(i % 600), 1, 2, 3, 4, 5}; });
    play_curves();

    EXPECT_EQ(source.asked, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(source.sizes, std::vector<std::size_t>(10, passes_per_frame));
    for (std::uint64_t pass = 0; pass < passes_per_frame; ++pass) {
        const std::uint64_t first = 2 * lines_per_frame + 2 * pass;
        const float x1 = static_cast<float>(pass % 600);
        ASSERT_TRUE(same_points(recorder.call(op("draw_line"), first), {x1, 2, 1, 3})) << "pass " << pass;
        ASSERT_TRUE(same_points(recorder.call(op("draw_line"), first + 1), {x1, 4, 1, 5})) << "pass " << pass;
    }
    // The frame after it is the scene's own again.
    const auto expected = segments(4, loop_angles()[0]);
    const Call& line = recorder.call(op("draw_line"), 3 * lines_per_frame);
    EXPECT_TRUE(same_points(line, expected[0]));
}

}  // namespace
}  // namespace vga
