#include "scenes/knot_chords.hpp"

#include <stdexcept>
#include <vector>

namespace vga {

const KnotConstants& knot_constants() {
    static const KnotConstants values;
    return values;
}

namespace {

// knot_t through one sweep, the same in every sweep.
const std::vector<Single>& knot_ts() {
    static const std::vector<Single> ts =
        counted_loop_values(0, knot_constants().knot_t_limit, knot_constants().knot_step);
    return ts;
}

// The phase of every chord of the scene: 0 for the first, and after every
// chord the step added and stored.
const std::vector<Single>& knot_phases() {
    static const std::vector<Single> phases = [] {
        std::vector<Single> values(knot_laps() * knot_chords_per_lap());
        Single knot_phase = 0;
        for (Single& phase : values) {
            phase = knot_phase;
            knot_phase = knot_phase + knot_constants().knot_step;
        }
        return values;
    }();
    return phases;
}

}  // namespace

std::size_t knot_chords_per_lap() {
    static const std::size_t sweeps =
        counted_loop_values(-knot_constants().knot_amplitude, knot_constants().knot_amplitude, 2).size();
    return sweeps * knot_ts().size();
}

std::size_t knot_laps() {
    static const std::size_t laps = counted_loop_values(0, 10, 1).size();
    return laps;
}

void compute_knot_chords(std::size_t first, std::span<KnotChord> into) {
    const KnotConstants& c = knot_constants();
    const std::vector<Single>& ts = knot_ts();
    const std::vector<Single>& phases = knot_phases();
    if (first > phases.size() || into.size() > phases.size() - first)
        throw std::out_of_range("compute_knot_chords: chords beyond the scene's laps");
    for (std::size_t i = 0; i < into.size(); ++i) {
        const extended t = ts[(first + i) % ts.size()];
        const extended s = c.knot_step;
        const extended p = phases[first + i];
        const extended A = c.knot_amplitude;

        // Each point takes the sine and the cosine of a 4-fold and of a
        // 3-fold angle; the second point's 3-fold angle is from t - s - p,
        // not t + s + p.
        const auto [sin_4_first, cos_4_first] = sine_and_cosine(4 * (t + p));
        const auto [sin_3_first, cos_3_first] = sine_and_cosine(3 * (t + p));
        const auto [sin_4_second, cos_4_second] = sine_and_cosine(4 * (t + s + p));
        const auto [sin_3_second, cos_3_second] = sine_and_cosine(3 * (t - s - p));

        KnotChord& chord = into[i];
        chord.x1 = (sin_4_first + cos_3_first) * A + 0.5f + c.knot_centre_x;
        chord.y1 = (cos_4_first + sin_3_first) * A + 0.5f + c.knot_centre_y;
        chord.x2 = (sin_4_second + cos_3_second) * A + 0.5f + c.knot_centre_x;
        chord.y2 = (cos_4_second + sin_3_second) * A + 0.5f + c.knot_centre_y;
    }
}

}  // namespace vga
