// Closing banner and knot curve: a black screen, a red panel below a strip
// with the banner text, then 561 passes of a white knot of 300 chords whose
// phase advances after every chord. Before each knot a black box, growing
// from (100, 100) to its full size, wipes the knots drawn before.
#include <cstddef>
#include <string_view>
#include <vector>

#include "display/display.hpp"
#include "scenes/computed_ahead.hpp"
#include "scenes/knot_chords.hpp"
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

    const KnotConstants& knot = knot_constants();
    Single erase_corner_x = 0;
    Single erase_corner_y = 0;
    Single knot_pass_count = 0;
    Single knot_lap;
    Single knot_sweep;
    Single knot_t;

    // A lap's chords are computed first (knot_chords), or taken from where
    // they were computed ahead, and drawn in order in its sweeps.
    std::vector<KnotChord> lap_chords(knot_chords_per_lap());
    std::size_t laps = 0;

    // The lap loop raises the pass count to 11, so this runs once.
    while (knot_pass_count <= 10) {
        counted_loop(knot_lap, 0, 10, 1, [&] {
            knot_pass_count = knot_pass_count + 1;
            ComputedAhead* const ahead = installed_computed_ahead();
            const std::size_t lap = laps++;
            if (!ahead || !ahead->knot_chords(static_cast<int>(lap), lap_chords))
                compute_knot_chords(lap * lap_chords.size(), lap_chords);
            std::size_t chord = 0;
            counted_loop(knot_sweep, -knot.knot_amplitude, knot.knot_amplitude, 2, [&] {
                erase_corner_x = erase_corner_x + 4;
                erase_corner_y = erase_corner_y + erase_growth_y;
                // Two tests of one condition: the second sees the value the
                // first may have capped, so it holds exactly when the first
                // did (440 stays 440), and the height is set to its full
                // value in the same passes as the width.
                if (erase_corner_x >= 440) erase_corner_x = 440;
                if (erase_corner_x >= 440) erase_corner_y = erase_full_y;
                fill_box(100, 100, erase_corner_x + 100, erase_corner_y + 100, erase_colour);

                counted_loop(knot_t, 0, knot.knot_t_limit, knot.knot_step, [&] {
                    const KnotChord& c = lap_chords.at(chord++);
                    draw_line(c.x1, c.y1, c.x2, c.y2, knot_colour);
                });
            });
        });
    }
}

}  // namespace vga
