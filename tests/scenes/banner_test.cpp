/*
 * Checks the banner scene call by call against a recorder that stands in for the display.
 * BannerRun names the calls to keep and plays the scene; its tests read those calls back and
 * compare them with values rebuilt here from the same single-precision running sums, bit for bit
 * where the exact value is known. The later tests ask compute_knot_chords for chosen runs
 * directly, and play the scene with one lap supplied by a MarkedAhead source. A chord's place k
 * fixes both its inputs: k % 300 selects the curve parameter, and the phase has been stepped k
 * times.
 */
#include <algorithm>
#include <stdexcept>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scenes/knot_chords.hpp"
#include "tests/scenes/marked_ahead.hpp"
#include "tests/scenes/scene_test.hpp"

namespace vga {
namespace {

constexpr std::uint64_t erase_passes = 561;
constexpr std::uint64_t chords_per_pass = 300;
constexpr std::uint64_t chords = erase_passes * chords_per_pass;

// Worked out in extended and rounded to single once. The step is about 0.020944, so 300 of them
// span the limit below, about 6.283184.
const float knot_step = single(extended{3.141592f} / 150);
const float knot_t_limit = single(extended{3.141592f} * 2);

// One chord at curve parameter t and phase p, straight from the formulas.
std::array<float, 4> chord(float t_value, float p_value) {
    // Every term is extended, so a coordinate is rounded just once, by the outer single. At t = 0
    // and p = 0 the first point is (0 + 1) * 50 + 0.5 + 320 = 370.5 and (1 + 0) * 50 + 0.5 + 240 =
    // 290.5, as FirstChords expects.
    const extended t = t_value, s = knot_step, p = p_value, A = 50;
    return {single((sine(4 * (t + p)) + cosine(3 * (t + p))) * A + 0.5f + 320),
            single((cosine(4 * (t + p)) + sine(3 * (t + p))) * A + 0.5f + 240),
            single((sine(4 * (t + s + p)) + cosine(3 * (t - s - p))) * A + 0.5f + 320),
            single((cosine(4 * (t + s + p)) + sine(3 * (t - s - p))) * A + 0.5f + 240)};
}

class BannerRun : public SceneRun<BannerRun> {
public:
    static void play(Recorder& stand_in) {
        // The ranges have to be in place before play_banner runs, because the recorder decides
        // whether to keep a call when it arrives.
        stand_in.keep_all(op("fill_box"));
        stand_in.keep_all(op("set_text_cursor"));
        stand_in.keep_all(op("print_text"));
        stand_in.keep(op("draw_line"), 0, chords_per_pass + 1);  // the first pass and the next chord
        stand_in.keep(op("draw_line"), chords - 1);
        play_banner();
    }
};

TEST_F(BannerRun, SetUpThenFiveHundredSixtyOneErasesEachWithThreeHundredChords) {
    std::vector<recording::Stretch> expected = {{op("fill_box"), 2}, {op("set_text_cursor"), 1}, {op("print_text"), 1}};
    // The cursor and text calls separate the setup boxes from the first erase box, so these stay
    // apart as stretches of 2 and 1 instead of joining into 3.
    for (const auto& stretch : recording::repeated({{op("fill_box"), 1}, {op("draw_line"), 300}}, erase_passes)) {
        recording::append(expected, stretch.op, stretch.length);
    }
    EXPECT_EQ(recorder->stretches(), expected);
    EXPECT_EQ(recorder->count(op("fill_box")), 563u);
    EXPECT_EQ(recorder->count(op("draw_line")), 168'300u);
    EXPECT_EQ(recorder->count(op("delay")), 0u);
}

TEST_F(BannerRun, BlackScreenRedPanelAndBanner) {
    EXPECT_TRUE(same_points(recorder->call(op("fill_box"), 0), {0, 0, 640, 480}));
    EXPECT_EQ(recorder->call(op("fill_box"), 0).colour, 0);
    EXPECT_TRUE(same_points(recorder->call(op("fill_box"), 1), {0, 35, 640, 480}));
    EXPECT_EQ(recorder->call(op("fill_box"), 1).colour, 4);
    const Call& cursor = recorder->call(op("set_text_cursor"), 0);
    EXPECT_EQ(cursor.row, 1);
    EXPECT_EQ(cursor.column, 1);
    const std::string banner = recorder->call(op("print_text"), 0).text;
    EXPECT_EQ(banner, "Who cares about optimized code? if u imagine some gabbermusic u will understand the flicker ;)");
    EXPECT_EQ(banner.size(), 94u);
}

// The erase box grows by 4 and by a running single sum of 2.65 until its
// width reaches 440 in pass 110; from then on it is capped at (540, 391.5).
TEST_F(BannerRun, EraseBoxGrowsThenStaysAtFullSize) {
    struct Case {
        std::uint64_t pass;
        float x2, y2;
    };
    const Case worked[] = {
        {1, 104, single(extended{2.65f} + 100)},
        {109, 536, single(extended{288.8497009277344f} + 100)},
        {110, 540, 391.5f},
        {561, 540, 391.5f},
    };
    // Setup takes fill_box calls 0 and 1, so the erase of pass n is call n + 1: pass 1 is call 2,
    // and pass 561 is call 562, the last of the 563.
    for (const Case& c : worked) {
        EXPECT_TRUE(same_points(recorder->call(op("fill_box"), c.pass + 1), {100, 100, c.x2, c.y2}))
            << "pass " << c.pass;
    }

    float running_y = 0;
    for (std::uint64_t pass = 1; pass <= erase_passes; ++pass) {
        // The sum is rounded to single after each addition, as the expected values need: 110 exact
        // steps of 2.65 would give 291.5, while the rounded sum arrives at 291.4997.
        running_y = single(extended{running_y} + 2.65f);
        if (pass == 110) {
            EXPECT_TRUE(same_single(running_y, 291.49969482421875f)) << "just before the cap";
        }
        // Put back in every pass from 110 on, so the 2.65 added at the top of the loop never
        // accumulates past the cap.
        if (pass >= 110) running_y = 291.5f;
        const float x = static_cast<float>(std::min<std::uint64_t>(4 * pass, 440));
        const Call& box = recorder->call(op("fill_box"), pass + 1);
        ASSERT_TRUE(same_points(box, {100, 100, single(extended{x} + 100), single(extended{running_y} + 100)}))
            << "pass " << pass;
        ASSERT_EQ(box.colour, 0);
    }
}

TEST_F(BannerRun, FirstChords) {
    const Call& first = recorder->call(op("draw_line"), 0);
    EXPECT_TRUE(same_single(first.at[0], 370.5f));
    EXPECT_TRUE(same_single(first.at[1], 290.5f));
    EXPECT_TRUE(near_single(first.at[2], 374.58524, 1e-5));
    EXPECT_TRUE(near_single(first.at[3], 287.18512, 1e-5));
    const Call& second = recorder->call(op("draw_line"), 1);
    EXPECT_TRUE(near_single(second.at[0], 378.44418, 1e-5));
    EXPECT_TRUE(near_single(second.at[1], 296.06647, 1e-5));
    EXPECT_TRUE(near_single(second.at[2], 382.83582, 1e-5));
    EXPECT_TRUE(near_single(second.at[3], 285.78964, 1e-5));
    EXPECT_EQ(first.colour, -1);
}

// The curve parameter and the phase are single-precision running sums of
// knot_step: 300 chords per pass, and the phase never restarts.
TEST_F(BannerRun, ParameterAndPhaseAreRunningSums) {
    std::vector<float> t_values;
    // Rounding decides the length of this loop. The 300th value is 6.262255 and the next sum is
    // 6.283199, just over the limit of 6.283184, so it stops at 300 values.
    for (float t = 0; t <= knot_t_limit; t = single(extended{t} + knot_step)) t_values.push_back(t);
    // Fatal on a mismatch, because the loop below indexes t_values up to 299.
    ASSERT_EQ(t_values.size(), chords_per_pass);
    EXPECT_TRUE(same_single(t_values.back(), 6.26225471496582f));
    EXPECT_TRUE(same_single(single(extended{t_values.back()} + knot_step), 6.283198833465576f));
    EXPECT_TRUE(same_single(knot_t_limit, from_bits(0x40C90FD8)));
    EXPECT_TRUE(same_single(knot_step, from_bits(0x3CAB92A4)));

    float phase = 0;
    for (std::uint64_t k = 0; k < chords; ++k) {
        // Chord 300, the last one compared here, starts the second pass: its parameter is
        // t_values[0] again while its phase has already been stepped 300 times.
        if (k < chords_per_pass + 1) {
            ASSERT_TRUE(same_points(recorder->call(op("draw_line"), k), chord(t_values[k % 300], phase)))
                << "chord " << k;
        }
        if (k == chords - 1) {
            EXPECT_TRUE(same_points(recorder->call(op("draw_line"), k), chord(t_values.back(), phase)));
        }
        phase = single(extended{phase} + knot_step);
    }
    // The rounding drift is large by now: 168,300 exact steps would come to about 3524.87, so a
    // phase computed as k * knot_step would not match.
    EXPECT_TRUE(same_single(phase, 3530.7998046875f));
}

// The knot's curve parameter through one pass, and the phase of every chord.
std::vector<float> pass_t_values() {
    std::vector<float> t_values;
    for (float t = 0; t <= knot_t_limit; t = single(extended{t} + knot_step)) t_values.push_back(t);
    return t_values;
}
// Element k is the phase before chord k's own step is added, so element 0 is 0. Having the whole
// sequence lets a test check a chord anywhere without replaying the sum up to it.
std::vector<float> chord_phases() {
    std::vector<float> phases(chords);
    float phase = 0;
    for (float& p : phases) {
        p = phase;
        phase = single(extended{phase} + knot_step);
    }
    return phases;
}

bool same_chord(const KnotChord& chord, const std::array<float, 4>& expected) {
    return same_single(chord.x1.value(), expected[0]) && same_single(chord.y1.value(), expected[1]) &&
           same_single(chord.x2.value(), expected[2]) && same_single(chord.y2.value(), expected[3]);
}

// Any run of the chords, computed apart, is the chords of the formulas at
// their places: across a pass's end, a lap's end and at the scene's last.
TEST(KnotChords, RunsAreTheChordsAtTheirPlaces) {
    EXPECT_EQ(knot_laps(), 11u);
    EXPECT_EQ(knot_chords_per_lap(), 51u * chords_per_pass);
    const std::vector<float> t_values = pass_t_values();
    const std::vector<float> phases = chord_phases();
    struct Run {
        std::uint64_t first, count;
    };
    // The first run crosses into the second pass at chord 300. The second covers chords 15,293 to
    // 15,306, seven on each side of the end of lap 0. The third starts 123 chords into lap 5,
    // inside a pass, and the last is chord 168,299 alone.
    for (const Run run : {Run{0, 301}, Run{15'300 - 7, 14}, Run{5 * 15'300 + 123, 777}, Run{chords - 1, 1}}) {
        std::vector<KnotChord> part(run.count);
        compute_knot_chords(run.first, part);
        for (std::uint64_t i = 0; i < run.count; ++i) {
            const std::uint64_t k = run.first + i;
            ASSERT_TRUE(same_chord(part[i], chord(t_values[k % 300], phases[k]))) << "chord " << k;
        }
    }
    // Two chords from the last place would need chord 168,300, one past the end, and must be
    // refused with an exception.
    std::vector<KnotChord> beyond(2);
    EXPECT_THROW(compute_knot_chords(chords - 1, beyond), std::out_of_range);
}

// Lap 4 from a source of chords computed ahead (marked), the others from
// the scene; each lap is asked for once, in order.
TEST(Banner, DrawsTheLapsASourceComputedAhead) {
    const std::uint64_t lap = 51 * chords_per_pass;
    Recorder recorder;
    // Keeps all of lap 4, chords 61,200 to 76,499, and one more, so that the return to the scene's
    // own chords can be checked.
    recorder.keep(op("draw_line"), 4 * lap, lap + 1);
    // The source installs itself when constructed, so it has to exist before play_banner. Its x1
    // repeats from 0 to 499, which single holds exactly.
    MarkedAhead<KnotChord> source(4, [](std::size_t i) { return KnotChord{Single(i % 500), 1, 2, 3}; });
    play_banner();

    EXPECT_EQ(source.asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(source.sizes, std::vector<std::size_t>(11, lap));
    for (std::uint64_t i = 0; i < lap; ++i)
        ASSERT_TRUE(same_points(recorder.call(op("draw_line"), 4 * lap + i),
                                {static_cast<float>(i % 500), 1, 2, 3}))
            << "chord " << i << " of the lap";
    // The lap after it is the scene's own again.
    const Call& next = recorder.call(op("draw_line"), 5 * lap);
    // Chord 76,500 starts a pass, so its parameter is t_values[0], but its phase must include the
    // steps of the marked lap 4 as well.
    EXPECT_TRUE(same_points(next, chord(pass_t_values()[0], chord_phases()[5 * lap])));
}

}  // namespace
}  // namespace vga
