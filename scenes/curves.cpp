// Looping curves: ten frames, each on a blanked screen, of two closed curves
// traced with very many short red segments. Both curves share their x, whose
// first term follows the frame number, so every frame shows a new figure.
// A frame's segments are computed first (curve_segments), or taken from
// where they were computed ahead, and then drawn in the order of the passes.
#include <vector>

#include "display/display.hpp"
#include "scenes/computed_ahead.hpp"
#include "scenes/curve_segments.hpp"
#include "scenes/repeating_angles.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr int curve_colour = 4;
}  // namespace

void play_curves() {
    Single curve_frame = 0;
    std::vector<CurveSegments> segments(curve_angles_deg().size());
    // Every frame's angle loop runs through the same angles, so the terms in
    // a·2 and a·3 come round again frame after frame; only the n·a terms are
    // new in each frame.
    RepeatingAngles frame_terms;

    while (curve_frame < curve_frames) {
        delay_loop(1000000);
        fill_box(0, 0, 640, 480, erase_colour);
        curve_frame = curve_frame + 1;
        ComputedAhead* const ahead = installed_computed_ahead();
        if (!ahead || !ahead->curve_segments(static_cast<int>(curve_frame.value()), segments))
            compute_curve_segments(curve_frame, 0, segments, frame_terms);
        for (const CurveSegments& pass : segments) {
            draw_line(pass.x1, pass.first_y1, pass.x2, pass.first_y2, curve_colour);
            draw_line(pass.x1, pass.second_y1, pass.x2, pass.second_y2, curve_colour);
        }
    }
}

}  // namespace vga
