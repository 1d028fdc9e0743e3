// Octagon tunnel: eleven octagons around the screen centre, each at its own
// depth, on a freshly cleared screen every frame. Every depth falls by one
// per frame (an octagon's radius is 6500 / depth) and starts again at 120
// once below 10; the whole tunnel turns with spin_phase, which swings with a
// slow sine.
#include <array>
#include <cstddef>

#include "display/display.hpp"
#include "scenes/repeating_angles.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
// The side from P(a, d) to P(b, d), given the sine and cosine of the angles
// a and b (radians), at depth d.
void octagon_side(const SineCosine& a, const SineCosine& b, extended d, int colour) {
    draw_line(a.sine / d * 6500 + 320, a.cosine / d * 6500 + 240, b.sine / d * 6500 + 320, b.cosine / d * 6500 + 240,
              colour);
}
}  // namespace

void play_tunnel(SharedVariables& shared) {
    Single& spin_phase = shared.spin_phase;
    Single tunnel_progress = 0;
    const Single tunnel_pi = 3.1415927f;  // the nearest single to pi, unlike the other scenes
    const Single octagon_span = tunnel_pi / 4;
    Single tunnel_frame = 0;  // the program-start value; only this scene counts it
    Single wobble_angle;
    Single wobble;
    Single vertex_angle;
    std::array<Single, 11> layer_depth{};
    Single depth_init_index;
    Single layer_index;
    Single vertex_deg;

    counted_loop(depth_init_index, 0, 10, 1,
                 [&] { layer_depth[static_cast<std::size_t>(to_integer(depth_init_index))] = depth_init_index * 11; });

    // The side angles depend on the vertex, spin_phase and wobble, not on the
    // layer: every layer of a frame asks for the same angles again.
    RepeatingAngles side_angles;

    while (tunnel_progress <= 2) {
        clear_screen();
        tunnel_frame = tunnel_frame + 1;
        wobble_angle = tunnel_frame * tunnel_pi / 180;
        wobble = sine(wobble_angle * 0.5f) * 0.15f;
        spin_phase = spin_phase - wobble;
        tunnel_progress = tunnel_progress + 0.002f;

        counted_loop(layer_index, 0, 10, 1, [&] {
            Single& depth = layer_depth[static_cast<std::size_t>(to_integer(layer_index))];
            depth = depth - 1;
            if (depth < 10) depth = 120;  // too close: start again far away
            const extended d = depth;
            side_angles.start_round();

            counted_loop(vertex_deg, 0, 360, 45, [&] {
                vertex_angle = vertex_deg * tunnel_pi / 180;
                // Last frame's side, where spin_phase was higher by the
                // wobble and the layer one step further away.
                const SineCosine erase_from = side_angles(vertex_angle + spin_phase + wobble);
                const SineCosine erase_to = side_angles(vertex_angle + spin_phase + wobble + octagon_span);
                octagon_side(erase_from, erase_to, d + 1, erase_colour);

                const SineCosine draw_from = side_angles(vertex_angle + spin_phase);
                const SineCosine draw_to = side_angles(vertex_angle + spin_phase + octagon_span);
                octagon_side(draw_from, draw_to, d, to_integer(layer_index));
            });
        });
        delay_loop(15000);
    }
}

}  // namespace vga
