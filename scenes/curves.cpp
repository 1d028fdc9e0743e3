// Looping curves: ten frames, each on a blanked screen, of two closed curves
// traced with very many short red segments. Both curves share their x, whose
// first term follows the frame number, so every frame shows a new figure.
#include <cstddef>
#include <vector>

#include "display/display.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr int curve_colour = 4;

// What one pass of the angle loop computes without the frame number: the
// second x terms of both ends and the four y values.
struct AngleTerms {
    extended x1_term;  // cos(a·2)·R
    extended x2_term;  // cos(a·2 + s)·R
    Single first_y1, first_y2, second_y1, second_y2;
};
}  // namespace

void play_curves() {
    const Single pi_approx = 3.141592f;
    const Single curve_step = pi_approx * 100 / 65536;
    const Single curve_centre_x = 320;
    const Single curve_centre_y = 240;
    const Single curve_radius = 25;
    Single curve_frame = 0;
    Single curve_angle_deg;
    Single curve_angle;
    // The two segments share their x values, so x1 and x2 are stored once.
    Single x1, x2;

    // Every frame's angle loop runs through the same angles, so everything
    // but the n terms comes out the same in every frame: it is computed in
    // the first frame and kept for the other nine. This is most of the
    // scene's sines and cosines.
    std::vector<AngleTerms> kept_terms;

    while (curve_frame < 10) {
        delay_loop(1000000);
        fill_box(0, 0, 640, 480, 0);
        curve_frame = curve_frame + 1;

        // The loop advances by curve_step degrees; the second end of each
        // segment adds the same number as radians to every argument.
        std::size_t pass = 0;
        counted_loop(curve_angle_deg, 0, 360, curve_step, [&] {
            curve_angle = curve_angle_deg * pi_approx / 180;
            const extended n = curve_frame;
            const extended a = curve_angle;
            const extended s = curve_step;
            const extended R = curve_radius;

            if (pass == kept_terms.size()) {
                // Both segments' y values use these same four terms: each is
                // computed once.
                const extended sin_3a = sine(a * 3);
                const extended cos_3a = cosine(a * 3);
                const extended sin_3a_s = sine(a * 3 + s);
                const extended cos_3a_s = cosine(a * 3 + s);
                AngleTerms& terms = kept_terms.emplace_back();
                terms.x1_term = cosine(a * 2) * R;
                terms.x2_term = cosine(a * 2 + s) * R;
                terms.first_y1 = (-R) * sin_3a + cos_3a * R + 0.5f + (curve_centre_y - 140);
                terms.first_y2 = (-R) * sin_3a_s + cos_3a_s * R + 0.5f + (curve_centre_y - 140);
                terms.second_y1 = (-R) * sin_3a - cos_3a * R + 0.5f + (curve_centre_y - 70);
                terms.second_y2 = (-R) * sin_3a_s - cos_3a_s * R + 0.5f + (curve_centre_y - 70);
            }
            const AngleTerms& terms = kept_terms[pass++];

            x1 = cosine(n * a) * R + terms.x1_term + 0.5f + (curve_centre_x - 220);
            x2 = cosine(n * a + s) * R + terms.x2_term + 0.5f + (curve_centre_x - 220);

            draw_line(x1, terms.first_y1, x2, terms.first_y2, curve_colour);
            draw_line(x1, terms.second_y1, x2, terms.second_y2, curve_colour);
        });
    }
}

}  // namespace vga
