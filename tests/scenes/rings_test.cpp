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

// The centres a frame draws (circle A, then B) at position x and phase p.
std::array<float, 4> drawn_centres(float x, float p) {
    const extended d = 57.29579f;
    const extended P = p;
    const extended X = x;
    return {single(sine(P) * cosine(P) * d * 2 + X), single(sine(P) * sine(P) * d + 240), single(X - cosine(P) * d),
            single(240 - sine(P) * d)};
}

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
// decimal sum: the drawn centres tell the two apart.
TEST_F(RingsFullRun, PhaseIsTheSinglePrecisionRunningSum) {
    struct Case {
        std::uint64_t frame;
        std::uint32_t phase_bits;
        float decimal_sum;
    };
    for (const Case c : {Case{20, 0x3F800001, 1.0f}, Case{1100, 0x425BFF6F, 55.0f}}) {
        const float x = static_cast<float>(100 + c.frame);
        const std::array<float, 4> expected = drawn_centres(x, from_bits(c.phase_bits));
        const Call& a = circle(c.frame, 2);
        const Call& b = circle(c.frame, 3);
        const std::array<float, 4> got = {a.at[0], a.at[1], b.at[0], b.at[1]};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(same_single(got[i], expected[i])) << "frame " << c.frame << " coordinate " << i;
        }
        EXPECT_NE(drawn_centres(x, c.decimal_sum), expected) << "the check cannot tell the sums apart";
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
