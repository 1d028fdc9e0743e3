#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "tests/scenes/scene_test.hpp"

namespace vga {
namespace {

constexpr std::uint64_t frames = 1'001;
constexpr std::uint64_t lines_per_frame = 11 * 9 * 2;

const float tunnel_pi = 3.1415927f;
const float octagon_span = single(extended{tunnel_pi} / 4);

// The tunnel's state frame by frame, written straight from its formulas, and
// the lines a frame draws from it.
struct Tunnel {
    float spin_phase;
    float frame = 0;
    float wobble = 0;
    std::array<float, 11> depth{0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 110};

    void next_frame() {
        frame = single(extended{frame} + 1);
        const float wobble_angle = single(extended{frame} * tunnel_pi / 180);
        wobble = single(sine(extended{wobble_angle} * 0.5f) * 0.15f);
        spin_phase = single(extended{spin_phase} - wobble);
        for (float& d : depth) {
            d = single(extended{d} - 1);
            if (d < 10) d = 120;
        }
    }

    static std::array<float, 2> point(extended a, extended d) {
        return {single(sine(a) / d * 6500 + 320), single(cosine(a) / d * 6500 + 240)};
    }

    // Line number 2 × (layer × 9 + side) + (0 erase, 1 draw) of this frame.
    std::array<float, 4> line(std::uint64_t layer, std::uint64_t side, bool drawn) const {
        const extended vertex_angle = single(extended{45.0f * static_cast<float>(side)} * tunnel_pi / 180);
        const extended d = depth[layer];
        const extended from = drawn ? vertex_angle + spin_phase : vertex_angle + spin_phase + wobble;
        const extended to =
            drawn ? vertex_angle + spin_phase + octagon_span : vertex_angle + spin_phase + wobble + octagon_span;
        const auto a = point(from, drawn ? d : d + 1);
        const auto b = point(to, drawn ? d : d + 1);
        return {a[0], a[1], b[0], b[1]};
    }
};

// A depth read back from a drawn point: its distance from the centre is 6500 / depth.
double depth_of(float x, float y) {
    return 6500.0 / std::hypot(static_cast<double>(x) - 320.0, static_cast<double>(y) - 240.0);
}

struct TunnelStart {
    const char* name;
    float spin_phase;                       // as the squares grid leaves it, or 0 after the skip
    std::array<double, 4> layer_ten_side;   // frame 1, layer 10, first side drawn (about)
    std::array<double, 4> layer_ten_erase;  // and erased (about); all 0 where not worked out
    double spin_phase_after;                // about
};

void PrintTo(const TunnelStart& entry, std::ostream* out) { *out << entry.name; }

class TunnelRun : public ::testing::TestWithParam<TunnelStart> {};

TEST_P(TunnelRun, ElevenOctagonsPerFrameForAThousandAndOneFrames) {
    const TunnelStart& entry = GetParam();
    CallRecorder recorder;
    recorder.keep(op("draw_line"), 0, 2 * lines_per_frame);
    recorder.keep(op("draw_line"), (frames - 1) * lines_per_frame, lines_per_frame);
    recorder.keep_all(op("delay"));
    SharedVariables shared;
    shared.spin_phase = entry.spin_phase;
    play_tunnel(shared);

    EXPECT_EQ(
        recorder.stretches(),
        recording::repeated({{op("clear_screen"), 1}, {op("draw_line"), lines_per_frame}, {op("delay"), 1}}, frames));
    for (const Call& delay : recorder.kept(op("delay"))) EXPECT_EQ(delay.passes, 15'001u);
    EXPECT_TRUE(near_single(shared.spin_phase.value(), entry.spin_phase_after, 1e-3));

    const Call& side = recorder.call(op("draw_line"), 2 * (10 * 9) + 1);
    const Call& erased_side = recorder.call(op("draw_line"), 2 * (10 * 9));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(near_single(side.at[i], entry.layer_ten_side[i], 1e-3));
        if (entry.layer_ten_erase[0] != 0) {
            EXPECT_TRUE(near_single(erased_side.at[i], entry.layer_ten_erase[i], 1e-3));
        }
    }

    // The depths after frames 1 and 2, read back from the first corner of each
    // layer's first side; the erase is one step further away.
    const std::array<std::array<double, 11>, 2> depths = {{
        {120, 10, 21, 32, 43, 54, 65, 76, 87, 98, 109},
        {119, 120, 20, 31, 42, 53, 64, 75, 86, 97, 108},
    }};
    for (std::uint64_t frame = 1; frame <= 2; ++frame) {
        for (std::uint64_t layer = 0; layer < 11; ++layer) {
            const std::uint64_t index = (frame - 1) * lines_per_frame + 2 * (layer * 9);
            const Call& erased = recorder.call(op("draw_line"), index);
            const Call& drawn = recorder.call(op("draw_line"), index + 1);
            const double d = depths[frame - 1][layer];
            EXPECT_NEAR(depth_of(drawn.at[0], drawn.at[1]), d, 1e-3) << "frame " << frame << " layer " << layer;
            EXPECT_NEAR(depth_of(erased.at[0], erased.at[1]), d + 1, 1e-3) << "frame " << frame << " layer " << layer;
        }
    }

    // Every line of frames 1, 2 and 1001 against the formulas.
    Tunnel tunnel{entry.spin_phase};
    for (std::uint64_t frame = 1; frame <= frames; ++frame) {
        tunnel.next_frame();
        if (frame > 2 && frame < frames) continue;
        for (std::uint64_t layer = 0; layer < 11; ++layer) {
            for (std::uint64_t k = 0; k < 9; ++k) {
                const std::uint64_t index = (frame - 1) * lines_per_frame + 2 * (layer * 9 + k);
                const Call& erased = recorder.call(op("draw_line"), index);
                const Call& drawn = recorder.call(op("draw_line"), index + 1);
                ASSERT_TRUE(same_points(erased, tunnel.line(layer, k, false))) << "frame " << frame;
                ASSERT_TRUE(same_points(drawn, tunnel.line(layer, k, true))) << "frame " << frame;
                ASSERT_EQ(erased.colour, 0);
                ASSERT_EQ(drawn.colour, static_cast<int>(layer)) << "the colour is the layer index";
            }
        }
    }
    EXPECT_TRUE(same_single(tunnel.spin_phase, shared.spin_phase.value()));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TunnelRun,
    ::testing::Values(TunnelStart{"after_the_squares",
                            -540.0f,
                            {340.597, 295.963, 374.136, 265.008},
                            {340.482, 295.428, 373.676, 264.710},
                            -570.4995},
                      TunnelStart{"after_the_skip", 0.0f, {319.922, 299.633, 362.112, 282.222}, {}, -30.4995}),
    [](const ::testing::TestParamInfo<TunnelStart>& entry) { return std::string(entry.param.name); });

// The formulas the runs are checked against give the first frame's turn
// after the normal sequence as worked out by hand.
TEST(Tunnel, FirstWobble) {
    Tunnel tunnel{-540.0f};
    tunnel.next_frame();
    EXPECT_TRUE(same_single(single(extended{tunnel.frame} * tunnel_pi / 180), 0.01745329238474369f));
    EXPECT_TRUE(near_single(tunnel.wobble, 0.00130898, 1e-8));
    EXPECT_TRUE(same_single(tunnel.spin_phase, -540.0012817382812f));
    EXPECT_TRUE(same_single(octagon_span, 0.7853981852531433f));
}

}  // namespace
}  // namespace vga
