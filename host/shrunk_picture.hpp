// The 640 x 480 picture made smaller than itself for a window too small to
// hold it: each window pixel shows the average colour of the picture area
// it covers, so thin lines turn faint instead of vanishing as whole rows
// and columns would under nearest-neighbour scaling.
#pragma once

#include <cstdint>
#include <vector>

#include "display/surface.hpp"

namespace vga {

// `width` x `height` colours, row-major, each the area-weighted mean of the
// palette colours under it, rounded to nearest; both sizes between 1 and
// the picture's own.
std::vector<Rgb> shrunk_picture(const Surface& surface, int width, int height);

}  // namespace vga
