// The looping curves' segments: at each pass of a frame's angle loop the
// two line segments drawn, which depend only on the frame number and the
// pass. So a frame's segments, or any run of its passes, can be computed
// apart from their drawing: ahead of it, and elsewhere (the web edition's
// workers, each with an instance of the same code), to the same bits.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

#include "numeric/numeric.hpp"
#include "scenes/repeating_angles.hpp"

namespace vga {

// The first segment runs from (x1, first_y1) to (x2, first_y2), the second
// from (x1, second_y1) to (x2, second_y2): the curves share their x.
struct CurveSegments {
    Single x1, x2;
    Single first_y1, first_y2, second_y1, second_y2;
};
static_assert(std::is_trivially_copyable_v<CurveSegments> && sizeof(CurveSegments) == 6 * sizeof(float),
              "segments computed elsewhere arrive as six floats a pass");

// The frames the scene draws.
inline constexpr int curve_frames = 10;

// The values of curve_angle_deg, pass by pass, through the angle loop: the
// same in every frame.
const std::vector<Single>& curve_angles_deg();

// The segments of passes first, first + 1, ... of frame `curve_frame` (1 to
// 10), as many as `into` holds. `terms` keeps the a·2 and a·3 terms of the
// passes it was asked for last: given the same passes in every frame, it
// computes them once.
void compute_curve_segments(Single curve_frame, std::size_t first, std::span<CurveSegments> into,
                            RepeatingAngles& terms);

}  // namespace vga
