// Octagon tunnel: eleven octagons around the screen centre, each at its own
// depth, on a freshly cleared screen every frame. Every depth falls by one
// per frame (an octagon's radius is 6500 / depth) and starts again at 120
// once below 10; the whole tunnel turns with spin_phase, which swings with a
// slow sine.
#include <array>
#include <cstddef>

#include "display/display.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr int erase_colour = 0;

// The sine and cosine of one vertex angle (radians).
struct Direction {
    extended sin;
    extended cos;
};

Direction direction(extended angle) { return {sine(angle), cosine(angle)}; }

// The four corner directions of one side: last frame's side, then this frame's.
struct SideDirections {
    Direction erase_from, erase_to, draw_from, draw_to;
};

// The side from direction a to direction b at depth d: P(a, d) to P(b, d).
void octagon_side(const Direction& a, const Direction& b, extended d, int colour) {
    draw_line(a.sin / d * 6500 + 320, a.cos / d * 6500 + 240, b.sin / d * 6500 + 320, b.cos / d * 6500 + 240, colour);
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
    // layer: their sines and cosines are taken by the first layer of a frame
    // and reused by the other ten.
    std::array<SideDirections, 9> sides{};

    while (tunnel_progress <= 2) {
        clear_screen();
        tunnel_frame = tunnel_frame + 1;
        wobble_angle = tunnel_frame * tunnel_pi / 180;
        wobble = sine(wobble_angle * 0.5f) * 0.15f;
        spin_phase = spin_phase - wobble;
        tunnel_progress = tunnel_progress + 0.002f;

        bool first_layer = true;
        counted_loop(layer_index, 0, 10, 1, [&] {
            Single& depth = layer_depth[static_cast<std::size_t>(to_integer(layer_index))];
            depth = depth - 1;
            if (depth < 10) depth = 120;  // too close: start again far away
            const extended d = depth;
            const int layer_colour = to_integer(layer_index);

            std::size_t side = 0;
            counted_loop(vertex_deg, 0, 360, 45, [&] {
                vertex_angle = vertex_deg * tunnel_pi / 180;
                SideDirections& corners = sides[side++];
                if (first_layer) {
                    // Last frame's side: spin_phase was higher by the wobble.
                    const extended erase_from = vertex_angle + spin_phase + wobble;
                    const extended draw_from = vertex_angle + spin_phase;
                    corners = {direction(erase_from), direction(erase_from + octagon_span), direction(draw_from),
                               direction(draw_from + octagon_span)};
                }
                // The erase is one step further away, where the layer was last frame.
                octagon_side(corners.erase_from, corners.erase_to, d + 1, erase_colour);
                octagon_side(corners.draw_from, corners.draw_to, d, layer_colour);
            });
            first_layer = false;
        });
        delay_loop(15000);
    }
}

}  // namespace vga
