// Orbiting ring clusters: two clusters of eleven concentric circles drift
// right while their centres orbit the moving point (cluster_x, 240). Each
// frame first polls the keyboard; "v" ends the scene and skips ahead.
#include "display/display.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr float phase_step = 0.05f;
constexpr float orbit_radius = 57.29579f;  // left in deg_per_rad for the spokes
constexpr int ring_colour = 16;
}  // namespace

bool play_rings(SharedVariables& shared) {
    Single& deg_per_rad = shared.deg_per_rad;
    Single cluster_x = 100;
    Single cluster_phase = 0;  // the scene never sets it: it counts up from the program-start value 0.0
    Single ring_radius;

    while (cluster_x < 1200) {
        if (poll_key() == skip_key) return true;  // any other key is simply dropped
        cluster_x = cluster_x + 1;
        cluster_phase = cluster_phase + phase_step;

        counted_loop(ring_radius, 0, 300, 30, [&] {
            deg_per_rad = orbit_radius;
            const extended d = deg_per_rad;
            const extended r = ring_radius;

            // The previous frame's centres, recomputed from this frame's values.
            const extended q = cluster_phase - phase_step;
            const extended xe = cluster_x - 1;
            const auto [sin_q, cos_q] = sine_and_cosine(q);
            draw_circle(xe + sin_q * cos_q * d * 2, sin_q * sin_q * d + 240, r, erase_colour);
            draw_circle(xe - cos_q * d, 240 - sin_q * d, r, erase_colour);

            const extended p = cluster_phase;
            const extended x = cluster_x;
            const auto [sin_p, cos_p] = sine_and_cosine(p);
            draw_circle(sin_p * cos_p * d * 2 + x, sin_p * sin_p * d + 240, r, ring_colour);
            draw_circle(x - cos_p * d, 240 - sin_p * d, r, ring_colour);
        });
    }
    return false;
}

}  // namespace vga
