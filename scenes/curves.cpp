// Looping curves: ten frames, each on a blanked screen, of two closed curves
// traced with very many short red segments. Both curves share their x, whose
// first term follows the frame number, so every frame shows a new figure.
#include "display/display.hpp"
#include "scenes/repeating_angles.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr int curve_colour = 4;
}  // namespace

void play_curves(int first_round) {
    const Single pi_approx = 3.141592f;
    const Single curve_step = pi_approx * 100 / 65536;
    const Single curve_centre_x = 320;
    const Single curve_centre_y = 240;
    const Single curve_radius = 25;
    Single curve_frame = first_round;
    Single curve_angle_deg;
    Single curve_angle;
    // The two segments share their x values, so x1 and x2 are stored once.
    Single x1, x2;
    Single first_y1, first_y2, second_y1, second_y2;

    // Every frame's angle loop runs through the same angles, so the terms in
    // a·2 and a·3 come round again frame after frame; only the n·a terms are
    // new in each frame.
    RepeatingAngles frame_terms;

    while (curve_frame < 10) {
        delay_loop(1000000);
        fill_box(0, 0, 640, 480, erase_colour);
        curve_frame = curve_frame + 1;
        frame_terms.start_round();

        // The loop advances by curve_step degrees; the second end of each
        // segment adds the same number as radians to every argument.
        counted_loop(curve_angle_deg, 0, 360, curve_step, [&] {
            curve_angle = curve_angle_deg * pi_approx / 180;
            const extended n = curve_frame;
            const extended a = curve_angle;
            const extended s = curve_step;
            const extended R = curve_radius;
            const SineCosine double_a = frame_terms(a * 2);
            const SineCosine double_a_ahead = frame_terms(a * 2 + s);
            const SineCosine triple_a = frame_terms(a * 3);
            const SineCosine triple_a_ahead = frame_terms(a * 3 + s);

            x1 = cosine(n * a) * R + double_a.cosine * R + 0.5f + (curve_centre_x - 220);
            first_y1 = (-R) * triple_a.sine + triple_a.cosine * R + 0.5f + (curve_centre_y - 140);
            x2 = cosine(n * a + s) * R + double_a_ahead.cosine * R + 0.5f + (curve_centre_x - 220);
            first_y2 = (-R) * triple_a_ahead.sine + triple_a_ahead.cosine * R + 0.5f + (curve_centre_y - 140);
            second_y1 = (-R) * triple_a.sine - triple_a.cosine * R + 0.5f + (curve_centre_y - 70);
            second_y2 = (-R) * triple_a_ahead.sine - triple_a_ahead.cosine * R + 0.5f + (curve_centre_y - 70);

            draw_line(x1, first_y1, x2, first_y2, curve_colour);
            draw_line(x1, second_y1, x2, second_y2, curve_colour);
        });
    }
}

}  // namespace vga
