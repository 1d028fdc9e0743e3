// Closing banner and knot curve: a black screen, a red panel below a strip
// with the banner text, then 561 passes of a white knot of 300 chords whose
// phase advances after every chord. Before each knot a black box, growing
// from (100, 100) to its full size, wipes the knots drawn before.
#include <string_view>

#include "display/display.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr std::string_view banner_text =
    "Who cares about optimized code? if u imagine some gabbermusic u will understand the "
    "flicker ;)";
constexpr int panel_colour = 4;
constexpr int knot_colour = -1;  // the default colour, white
constexpr float erase_growth_y = 2.65f;
constexpr float erase_full_y = 291.5f;
}  // namespace

void play_banner() {
    fill_box(0, 0, 640, 480, erase_colour);
    fill_box(0, 35, 640, 480, panel_colour);
    set_text_cursor(1, 1);
    print_text(banner_text);

    const Single pi_approx = 3.141592f;
    const Single knot_step = pi_approx / 150;
    Single erase_corner_x = 0;
    Single erase_corner_y = 0;
    const Single knot_centre_x = 320;
    const Single knot_centre_y = 240;
    const Single knot_amplitude = 50;
    Single knot_phase = 0;
    Single knot_pass_count = 0;
    const Single knot_t_limit = pi_approx * 2;
    Single knot_lap;
    Single knot_sweep;
    Single knot_t;
    Single seg_x1, seg_y1, seg_x2, seg_y2;

    // The lap loop raises the pass count to 11, so this runs once.
    while (knot_pass_count <= 10) {
        counted_loop(knot_lap, 0, 10, 1, [&] {
            knot_pass_count = knot_pass_count + 1;
            counted_loop(knot_sweep, -knot_amplitude, knot_amplitude, 2, [&] {
                erase_corner_x = erase_corner_x + 4;
                erase_corner_y = erase_corner_y + erase_growth_y;
                // Two tests of one condition: the second sees the value the
                // first may have capped, so it holds exactly when the first
                // did (440 stays 440), and the height is set to its full
                // value in the same passes as the width.
                if (erase_corner_x >= 440) erase_corner_x = 440;
                if (erase_corner_x >= 440) erase_corner_y = erase_full_y;
                fill_box(100, 100, erase_corner_x + 100, erase_corner_y + 100, erase_colour);

                counted_loop(knot_t, 0, knot_t_limit, knot_step, [&] {
                    const extended t = knot_t;
                    const extended s = knot_step;
                    const extended p = knot_phase;
                    const extended A = knot_amplitude;

                    // Each point takes the sine and the cosine of a 4-fold
                    // and of a 3-fold angle; the second point's 3-fold angle
                    // is from t - s - p, not t + s + p.
                    const auto [sin_4_first, cos_4_first] = sine_and_cosine(4 * (t + p));
                    const auto [sin_3_first, cos_3_first] = sine_and_cosine(3 * (t + p));
                    const auto [sin_4_second, cos_4_second] = sine_and_cosine(4 * (t + s + p));
                    const auto [sin_3_second, cos_3_second] = sine_and_cosine(3 * (t - s - p));

                    seg_x1 = (sin_4_first + cos_3_first) * A + 0.5f + knot_centre_x;
                    seg_y1 = (cos_4_first + sin_3_first) * A + 0.5f + knot_centre_y;
                    seg_x2 = (sin_4_second + cos_3_second) * A + 0.5f + knot_centre_x;
                    seg_y2 = (cos_4_second + sin_3_second) * A + 0.5f + knot_centre_y;

                    draw_line(seg_x1, seg_y1, seg_x2, seg_y2, knot_colour);
                    knot_phase = knot_phase + knot_step;
                });
            });
        });
    }
}

}  // namespace vga
