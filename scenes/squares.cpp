// Turning squares grid: 17 x 13 red squares on centres 40 pixels apart, all
// turning together by 2 degrees per frame while spin_phase falls to -540.
// Every side is erased at its previous angle and drawn at its new one.
#include "display/display.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr int square_colour = 4;

// Where a corner lies relative to its cell centre, for an angle in degrees:
// the sine and cosine terms of the corner formula, in extended precision.
struct CornerOffset {
    extended x;
    extended y;
};

CornerOffset corner_offset(extended angle, extended deg_per_rad) {
    const auto [sin_angle, cos_angle] = sine_and_cosine(angle / deg_per_rad);
    return {sin_angle * 20, cos_angle * 20};
}
}  // namespace

void play_squares(SharedVariables& shared) {
    Single& spin_phase = shared.spin_phase;
    const Single pi_approx = 3.141592f;
    const Single side_step = 90;
    const Single squares_deg_per_rad = 180 / extended{pi_approx};
    Single side_angle;
    Single cell_y;
    Single cell_x;

    while (spin_phase > -540) {
        spin_phase = spin_phase - 2;
        counted_loop(side_angle, 0, 360 - side_step, side_step, [&] {
            // A side's corner offsets depend on its angles alone, which are
            // the same for every cell of the grid: each is computed once here
            // and every cell adds its own centre to it.
            const CornerOffset erase_from = corner_offset(side_angle + spin_phase + 2, squares_deg_per_rad);
            const CornerOffset erase_to = corner_offset(side_angle + spin_phase + 2 + side_step, squares_deg_per_rad);
            const CornerOffset draw_from = corner_offset(side_angle + spin_phase, squares_deg_per_rad);
            const CornerOffset draw_to = corner_offset(side_angle + side_step + spin_phase, squares_deg_per_rad);

            counted_loop(cell_y, 0, 480, 40, [&] {
                counted_loop(cell_x, 0, 640, 40, [&] {
                    // The same side as drawn last frame, when the phase was 2 higher.
                    draw_line(erase_from.x + cell_x, erase_from.y + cell_y, erase_to.x + cell_x, erase_to.y + cell_y,
                              erase_colour);
                    draw_line(draw_from.x + cell_x, draw_from.y + cell_y, draw_to.x + cell_x, draw_to.y + cell_y,
                              square_colour);
                });
            });
        });
        delay_loop(1500);
    }
}

}  // namespace vga
