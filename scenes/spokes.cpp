// Spinning spokes: a fan of red segments around (320, 240) turns one degree
// per frame for 360 frames, each segment erased at its old place, drawn at
// its new one, then a short pause.
#include "display/display.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr int spoke_colour = 4;

// The segment for the angles s and t (radians) and length L. The second end
// takes its x from sin(t) but its y from cos(s), the same cosine as the first
// end's x.
void spoke_line(extended s, extended t, extended L, int colour) {
    const auto [sin_s, cos_s] = sine_and_cosine(s);
    draw_line(cos_s * L * 50 + 320, sin_s * L * 50 + 240, sine(t) * L * 50 + 320, cos_s * L * 50 + 240, colour);
}
}  // namespace

void play_spokes(SharedVariables& shared) {
    const Single& deg_per_rad = shared.deg_per_rad;
    const Single angle_step = 20;
    Single spoke_rotation = 0;
    Single spoke_angle;
    Single spoke_length;

    while (spoke_rotation < 360) {
        spoke_rotation = spoke_rotation + 1;
        counted_loop(spoke_angle, 0, 360, angle_step, [&] {
            counted_loop(spoke_length, 0, 4, 1, [&] {
                const extended g = spoke_rotation;
                const extended a = spoke_angle;
                const extended d = deg_per_rad;

                // Last frame's segment: g - 1 is whole, so these sums equal
                // last frame's a + g and -a + g bit for bit.
                spoke_line(((g - 1) + a) / d, (-a + (g - 1)) / d, spoke_length, erase_colour);
                spoke_line((a + g) / d, (-a + g) / d, spoke_length, spoke_colour);
                delay_loop(150);
            });
        });
    }
}

}  // namespace vga
