// The closing banner's knot chords: chord after chord, through every pass
// of the knot, as pure functions of the chord's place (its curve parameter
// comes round in every pass, and its phase is the running single sum of the
// step over all the chords before it). So any run of them can be computed
// apart from their drawing, ahead of it and elsewhere, to the same bits.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>

#include "numeric/numeric.hpp"

namespace vga {

// The knot's constants, which the scene's loops use too.
struct KnotConstants {
    Single pi_approx = 3.141592f;
    Single knot_step = pi_approx / 150;
    Single knot_centre_x = 320;
    Single knot_centre_y = 240;
    Single knot_amplitude = 50;
    Single knot_t_limit = pi_approx * 2;
};
const KnotConstants& knot_constants();

// One chord, from (x1, y1) to (x2, y2).
struct KnotChord {
    Single x1, y1, x2, y2;
};
static_assert(std::is_trivially_copyable_v<KnotChord> && sizeof(KnotChord) == 4 * sizeof(float),
              "chords computed elsewhere arrive as four floats each");

// The chords of one lap of the knot (its sweeps of 300 chords each), and how
// many laps the scene draws.
std::size_t knot_chords_per_lap();
std::size_t knot_laps();

// Chords first, first + 1, ... (counted from the scene's first), as many as
// `into` holds, all within the scene's laps.
void compute_knot_chords(std::size_t first, std::span<KnotChord> into);

}  // namespace vga
