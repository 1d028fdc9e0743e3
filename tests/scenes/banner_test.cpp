/*
 * Checks one recorded play of the banner scene against values the tests work out themselves. The
 * fixture names the calls to store and then plays the scene, and the tests read that record
 * through recorder. Counts and order cover the whole run, but chord coordinates are compared only
 * for the first 301 chords and the last one. Expected sums are rounded to single precision after
 * each addition, because most comparisons are bit for bit.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/scenes/scene_test.hpp"

namespace vga {
namespace {

constexpr std::uint64_t erase_passes = 561;
constexpr std::uint64_t chords_per_pass = 300;
constexpr std::uint64_t chords = erase_passes * chords_per_pass;

const float knot_step = single(extended{3.141592f} / 150);
const float knot_t_limit = single(extended{3.141592f} * 2);

// One chord at curve parameter t and phase p, straight from the formulas.
std::array<float, 4> chord(float t_value, float p_value) {
    // With t and p both 0 the first end is (0 + 1) * 50 + 0.5 + 320 = 370.5 across and 290.5 down.
    // The second end adds s and p in the 4-fold angle but subtracts them in the 3-fold one.
    const extended t = t_value, s = knot_step, p = p_value, A = 50;
    return {single((sine(4 * (t + p)) + cosine(3 * (t + p))) * A + 0.5f + 320),
            single((cosine(4 * (t + p)) + sine(3 * (t + p))) * A + 0.5f + 240),
            single((sine(4 * (t + s + p)) + cosine(3 * (t - s - p))) * A + 0.5f + 320),
            single((cosine(4 * (t + s + p)) + sine(3 * (t - s - p))) * A + 0.5f + 240)};
}

class BannerRun : public SceneRun<BannerRun> {
public:
    // The keep calls must come before play_banner, because the recorder decides whether to store a
    // call when it arrives. Calls outside these ranges are still counted.
    static void play(CallRecorder& stand_in) {
        stand_in.keep_all(op("fill_box"));
        stand_in.keep_all(op("set_text_cursor"));
        stand_in.keep_all(op("print_text"));
        stand_in.keep(op("draw_line"), 0, chords_per_pass + 1);  // the first pass and the next chord
        stand_in.keep(op("draw_line"), chords - 1);
        play_banner();
    }
};

TEST_F(BannerRun, SetUpThenFiveHundredSixtyOneErasesEachWithThreeHundredChords) {
    std::vector<recording::CallRun> expected = {{op("fill_box"), 2}, {op("set_text_cursor"), 1}, {op("print_text"), 1}};
    // The cursor and text runs stand between the two opening boxes and the first erase, so append
    // does not join them into one fill_box run.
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
    for (const Case& c : worked) {
        // Calls 0 and 1 are the screen and the panel, so pass n is call n + 1; pass 109 gives x2 =
        // 4 * 109 + 100 = 536.
        EXPECT_TRUE(same_points(recorder->call(op("fill_box"), c.pass + 1), {100, 100, c.x2, c.y2}))
            << "pass " << c.pass;
    }

    float running_y = 0;
    for (std::uint64_t pass = 1; pass <= erase_passes; ++pass) {
        running_y = single(extended{running_y} + 2.65f);
        if (pass == 110) {
            EXPECT_TRUE(same_single(running_y, 291.49969482421875f)) << "just before the cap";
        }
        // The sum is 291.4997 at pass 110 and is replaced by 291.5; later passes overwrite their
        // addition the same way, so the height stays fixed.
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
    // Singles between 256 and 512 lie about 3.05e-5 apart, so this tolerance admits at most one
    // value.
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
    // In exact arithmetic 300 steps of 3.141592 / 150 land on the limit, and <= would admit a
    // 301st value. The rounded sum reaches 6.2831988, just past 6.283184, so the loop stops at
    // 300.
    for (float t = 0; t <= knot_t_limit; t = single(extended{t} + knot_step)) t_values.push_back(t);
    ASSERT_EQ(t_values.size(), chords_per_pass);
    EXPECT_TRUE(same_single(t_values.back(), 6.26225471496582f));
    EXPECT_TRUE(same_single(single(extended{t_values.back()} + knot_step), 6.283198833465576f));
    EXPECT_TRUE(same_single(knot_t_limit, from_bits(0x40C90FD8)));
    EXPECT_TRUE(same_single(knot_step, from_bits(0x3CAB92A4)));

    float phase = 0;
    for (std::uint64_t k = 0; k < chords; ++k) {
        // Chord 300 uses t_values[0] again but a phase of 300 steps, which shows that only t
        // restarts.
        if (k < chords_per_pass + 1) {
            ASSERT_TRUE(same_points(recorder->call(op("draw_line"), k), chord(t_values[k % 300], phase)))
                << "chord " << k;
        }
        if (k == chords - 1) {
            EXPECT_TRUE(same_points(recorder->call(op("draw_line"), k), chord(t_values.back(), phase)));
        }
        // Rounding each addition matters over 168,300 steps: the sum ends near 3530.80, while 1122
        // * 3.141592 is about 3524.87.
        phase = single(extended{phase} + knot_step);
    }
    EXPECT_TRUE(same_single(phase, 3530.7998046875f));
}

}  // namespace
}  // namespace vga
