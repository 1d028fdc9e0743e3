// Turning squares grid: 17 x 13 red squares on centres 40 pixels apart, all
// turning together by 2 degrees per frame while spin_phase falls to -540.
// Every side is erased at its previous angle and drawn at its new one.
#include "display/display.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr int square_colour = 4;

// A corner point, in extended precision until draw_line takes it.
struct Corner {
    extended x;
    extended y;
};
}  // namespace

void play_squares(SharedVariables& shared) {
    Single& spin_phase = shared.spin_phase;
    const Single pi_approx = 3.141592f;
    const Single side_step = 90;
    const Single squares_deg_per_rad = 180 / extended{pi_approx};
    Single side_angle;
    Single cell_y;
    Single cell_x;

    // The turn of a corner at `angle` degrees: the sine and cosine of
    // angle / squares_deg_per_rad, from one call.
    const auto turn_of = [&](extended angle) { return sine_and_cosine(angle / squares_deg_per_rad); };
    // The corner formula for the square centred on the current cell.
    const auto corner = [&](const SineCosine& turn) -> Corner {
        return {turn.sine * 20 + cell_x, turn.cosine * 20 + cell_y};
    };

    while (spin_phase > -540) {
        spin_phase = spin_phase - 2;
        counted_loop(side_angle, 0, 360 - side_step, side_step, [&] {
            // A side's corners turn alike in every cell: their turns are
            // named here, once per side, and each cell's corner formula
            // takes them as the sine and cosine it starts from.
            const SineCosine erase_from_turn = turn_of(side_angle + spin_phase + 2);
            const SineCosine erase_to_turn = turn_of(side_angle + spin_phase + 2 + side_step);
            const SineCosine draw_from_turn = turn_of(side_angle + spin_phase);
            const SineCosine draw_to_turn = turn_of(side_angle + side_step + spin_phase);

            counted_loop(cell_y, 0, 480, 40, [&] {
                counted_loop(cell_x, 0, 640, 40, [&] {
                    // The same side as drawn last frame, when the phase was 2 higher.
                    const Corner erase_from = corner(erase_from_turn);
                    const Corner erase_to = corner(erase_to_turn);
                    draw_line(erase_from.x, erase_from.y, erase_to.x, erase_to.y, erase_colour);
                    const Corner draw_from = corner(draw_from_turn);
                    const Corner draw_to = corner(draw_to_turn);
                    draw_line(draw_from.x, draw_from.y, draw_to.x, draw_to.y, square_colour);
                });
            });
        });
        delay_loop(1500);
    }
}

}  // namespace vga
