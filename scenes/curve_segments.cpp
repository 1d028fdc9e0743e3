/*
 * Computes a frame's curve segments from a table of angles in degrees, built once on first use and
 * shared by every frame. Each pass turns its angle into radians, gets the a·2 and a·3 terms
 * through the caller's memo and writes one element of the output span.
 */
#include "scenes/curve_segments.hpp"

namespace vga {

namespace {

struct CurveConstants {
    Single pi_approx = 3.141592f;
    // About 0.0048, so 0 to 360 takes roughly 75,000 passes. Needs pi_approx declared before it.
    Single curve_step = pi_approx * 100 / 65536;
    Single curve_centre_x = 320;
    Single curve_centre_y = 240;
    Single curve_radius = 25;
};

const CurveConstants& constants() {
    static const CurveConstants values;
    return values;
}

}  // namespace

const std::vector<Single>& curve_angles_deg() {
    static const std::vector<Single> angles = counted_loop_values(0, 360, constants().curve_step);
    return angles;
}

void compute_curve_segments(Single curve_frame, std::size_t first, std::span<CurveSegments> into,
                            RepeatingAngles& terms) {
    const CurveConstants& c = constants();
    const std::vector<Single>& angles_deg = curve_angles_deg();
    terms.start_round();
    Single curve_angle;
    for (std::size_t i = 0; i < into.size(); ++i) {
        // The index is unchecked: first plus the span's size must stay within the table.
        const Single curve_angle_deg = angles_deg[first + i];
        curve_angle = curve_angle_deg * c.pi_approx / 180;
        const extended n = curve_frame;
        const extended a = curve_angle;
        const extended s = c.curve_step;
        const extended R = c.curve_radius;
        // The second end of each segment adds curve_step, as radians, to
        // every argument.
        const SineCosine double_a = terms(a * 2);
        // Keep these four requests in this order, since the memo matches them by place.
        const SineCosine double_a_ahead = terms(a * 2 + s);
        const SineCosine triple_a = terms(a * 3);
        const SineCosine triple_a_ahead = terms(a * 3 + s);

        CurveSegments& out = into[i];
        // At angle 0 this gives 25 + 25 + 0.5 + 100 = 150.5.
        out.x1 = cosine(n * a) * R + double_a.cosine * R + 0.5f + (c.curve_centre_x - 220);
        out.first_y1 = (-R) * triple_a.sine + triple_a.cosine * R + 0.5f + (c.curve_centre_y - 140);
        out.x2 = cosine(n * a + s) * R + double_a_ahead.cosine * R + 0.5f + (c.curve_centre_x - 220);
        out.first_y2 = (-R) * triple_a_ahead.sine + triple_a_ahead.cosine * R + 0.5f + (c.curve_centre_y - 140);
        out.second_y1 = (-R) * triple_a.sine - triple_a.cosine * R + 0.5f + (c.curve_centre_y - 70);
        out.second_y2 = (-R) * triple_a_ahead.sine - triple_a_ahead.cosine * R + 0.5f + (c.curve_centre_y - 70);
    }
}

}  // namespace vga
