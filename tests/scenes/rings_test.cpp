#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/scenes/scene_test.hpp"

namespace vga {
namespace {

constexpr std::uint64_t circles_per_frame = 44;
constexpr std::uint64_t frames = 1100;

float pixel(float value) { return std::nearbyint(value); }

class RingsFullRun : public SceneRun<RingsFullRun> {
public:
    static void play(CallRecorder& stand_in) {
        stand_in.keep_all(op("draw_circle"));
        skipped = play_rings(shared);
    }

protected:
    static const Call& circle(std::uint64_t frame, std::uint64_t in_frame) {
        return recorder->call(op("draw_circle"), (frame - 1) * circles_per_frame + in_frame);
    }
    static inline SharedVariables shared{};
    static inline bool skipped = true;
};

TEST_F(RingsFullRun, PlaysElevenHundredFramesOfOnePollAndFortyFourCircles) {
    EXPECT_FALSE(skipped);
    EXPECT_EQ(recorder->stretches(), recording::repeated({{op("poll_key"), 1}, {op("draw_circle"), 44}}, frames));
    EXPECT_EQ(recorder->count(op("draw_circle")), 48'400u);
    EXPECT_TRUE(same_single(shared.deg_per_rad.value(), from_bits(0x42652EE4)));
}

TEST_F(RingsFullRun, EachFrameErasesThenDrawsBothClustersRadiusByRadius) {
    for (std::uint64_t frame : {1u, 500u, 1100u}) {
        for (std::uint64_t pass = 0; pass < 11; ++pass) {
            for (std::uint64_t k = 0; k < 4; ++k) {
                const Call& c = circle(frame, pass * 4 + k);
                EXPECT_TRUE(same_single(c.at[2], static_cast<float>(pass * 30))) << "frame " << frame;
                EXPECT_EQ(c.colour, k < 2 ? 0 : 16) << "frame " << frame;
            }
        }
    }
}

TEST_F(RingsFullRun, FirstAndLastFramesAreWhereTheyShouldBe) {
    struct Case {
        std::uint64_t frame;
        std::uint64_t in_frame;
        float x, y;
        int colour;
    };
    const Case cases[] = {
        {1, 0, 100.0f, 240.0f, 0},                             // erase A of a frame never drawn
        {1, 1, 42.70420837402344f, 240.0f, 0},                 // erase B
        {1, 2, 106.72003173828125f, 240.14312744140625f, 16},  // draw A
        {1, 3, 43.775814056396484f, 237.1363983154297f, 16},   // draw B
        {1100, 2, 1197.5284423828125f, 297.2691345214844f, 16},
        {1100, 3, 1198.763916015625f, 297.282470703125f, 16},
    };
    for (const Case& c : cases) {
        const Call& call = circle(c.frame, c.in_frame);
        EXPECT_TRUE(same_single(call.at[0], c.x)) << "frame " << c.frame << " circle " << c.in_frame;
        EXPECT_TRUE(same_single(call.at[1], c.y)) << "frame " << c.frame << " circle " << c.in_frame;
        EXPECT_EQ(call.colour, c.colour);
    }
}

// The phase is a running single-precision sum of 0.05, which is not the
// decimal sum: the centres drawn at frames 20 and 1100 are pinned, beside
// the ones the decimal sums 1 and 55 would give, which differ in their last
// bits (frame 20) or by far (frame 1100).
TEST_F(RingsFullRun, PhaseIsTheSinglePrecisionRunningSum) {
    struct Case {
        std::uint64_t frame;
        std::array<std::uint32_t, 4> drawn;           // A.x, A.y, B.x, B.y as bits
        std::array<std::uint32_t, 4> decimal_phase;  // what the decimal sum would draw
    };
    const Case cases[] = {
        {20, {0x432C1952, 0x438C48EA, 0x42B215FF, 0x433FC989}, {0x432C1953, 0x438C48EA, 0x42B215FE, 0x433FC989}},
        {1100, {0x4495B0E9, 0x4394A273, 0x4495D872, 0x4394A428}, {0x4495AEE2, 0x4394A245, 0x4495D76E, 0x4394A411}},
    };
    for (const Case& c : cases) {
        const Call& a = circle(c.frame, 2);
        const Call& b = circle(c.frame, 3);
        const std::array<float, 4> got = {a.at[0], a.at[1], b.at[0], b.at[1]};
        bool all_decimal = true;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(same_single(got[i], from_bits(c.drawn[i]))) << "frame " << c.frame << " coordinate " << i;
            all_decimal = all_decimal && same_single(got[i], from_bits(c.decimal_phase[i]));
        }
        EXPECT_FALSE(all_decimal) << "frame " << c.frame << " is drawn at the decimal phase";
    }
}

// Where the clusters are, frame by frame: their point moves one pixel right
// a frame from x = 101; A goes round an ellipse below it at twice the phase
// (d wide each way, d/2 high each way, through the point itself), B round
// a circle of radius d about it, d being the degrees in a radian; and the
// phase grows by 0.05 a frame.
TEST_F(RingsFullRun, CentresOrbitTheMovingPointAtTheStepOfThePhase) {
    constexpr double d = 57.29579;
    constexpr double pi = 3.14159265358979323846;
    double previous_angle = 0;
    for (std::uint64_t frame = 1; frame <= frames; ++frame) {
        const double x = 100.0 + static_cast<double>(frame);
        for (std::uint64_t pass = 0; pass < 11; ++pass) {
            const Call& a = circle(frame, pass * 4 + 2);
            const Call& b = circle(frame, pass * 4 + 3);
            ASSERT_EQ(a.at[0], circle(frame, 2).at[0]) << "frame " << frame << ": every radius shares its centre";
            ASSERT_EQ(b.at[1], circle(frame, 3).at[1]) << "frame " << frame;
        }
        const Call& a = circle(frame, 2);
        const Call& b = circle(frame, 3);
        const double ax = static_cast<double>(a.at[0]) - x, ay = static_cast<double>(a.at[1]) - (240 + d / 2);
        const double bx = static_cast<double>(b.at[0]) - x, by = static_cast<double>(b.at[1]) - 240.0;
        // The centres are stored as floats near x, whose last place is some 1e-4.
        ASSERT_NEAR(std::hypot(ax / d, ay / (d / 2)), 1, 1e-5) << "frame " << frame;
        ASSERT_NEAR(std::hypot(bx, by), d, 1e-3) << "frame " << frame;
        // B stands at (x - d cos p, 240 - d sin p), A at twice that angle.
        const double angle = std::atan2(-by, -bx);
        const double twice = std::atan2(ax / d, -ay / (d / 2));
        ASSERT_NEAR(std::remainder(twice - 2 * angle, 2 * pi), 0, 1e-4) << "frame " << frame;
        if (frame > 1) ASSERT_NEAR(std::remainder(angle - previous_angle, 2 * pi), 0.05, 1e-4) << "frame " << frame;
        else ASSERT_NEAR(angle, 0.05, 1e-5);
        previous_angle = angle;
    }
}

// The erase recomputes last frame's centres from this frame's phase; the
// last bits may differ but every erase circle lands on the same pixels.
TEST_F(RingsFullRun, EveryEraseHitsThePixelsOfThePreviousDraw) {
    for (std::uint64_t frame = 2; frame <= frames; ++frame) {
        for (std::uint64_t pass = 0; pass < 11; ++pass) {
            for (std::uint64_t k = 0; k < 2; ++k) {
                const Call& erased = circle(frame, pass * 4 + k);
                const Call& drawn = circle(frame - 1, pass * 4 + 2 + k);
                ASSERT_EQ(pixel(erased.at[0]), pixel(drawn.at[0])) << "frame " << frame;
                ASSERT_EQ(pixel(erased.at[1]), pixel(drawn.at[1])) << "frame " << frame;
                ASSERT_EQ(erased.at[2], drawn.at[2]);
            }
        }
    }
}

// The keyboard: one poll per frame, before anything of that frame is drawn;
// only the exact text "v" skips, and every key is consumed by its poll.
TEST(Rings, SkipKey) {
    struct Case {
        const char* name;
        std::map<std::uint64_t, std::string> keys;
        bool skipped;
        std::uint64_t polls;  // the frames reached; a skip draws nothing of its frame
    };
    const Case cases[] = {
        {"v at the first poll draws nothing", {{1, "v"}}, true, 1},
        {"upper-case V plays on", {{1, "V"}, {2, "v"}}, true, 2},
        {"x then v skips one frame later", {{1, "x"}, {2, "v"}}, true, 2},
        {"an extended key plays on", {{1, std::string("\0v", 2)}, {2, "v"}}, true, 2},
        {"v at the last poll", {{1100, "v"}}, true, 1100},
        {"a v after the last frame is never read", {{1101, "v"}}, false, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallRecorder recorder;
        for (const auto& [poll, key] : c.keys) recorder.key_at_poll(poll, key);
        SharedVariables shared;
        EXPECT_EQ(play_rings(shared), c.skipped);
        std::vector<CallRun> expected =
            recording::repeated({{op("poll_key"), 1}, {op("draw_circle"), 44}}, c.skipped ? c.polls - 1 : c.polls);
        if (c.skipped) recording::append(expected, op("poll_key"));
        EXPECT_EQ(recorder.stretches(), expected);
        // Skipped at the first poll the scene never sets deg_per_rad.
        EXPECT_EQ(shared.deg_per_rad.value(), c.polls == 1 ? 0.0f : 57.29579f);
    }
}

}  // namespace
}  // namespace vga
