// The 640 x 480 picture at a size that is no whole multiple of it: each
// window pixel shows the average colour of the picture area it covers.
// Made smaller for a window too small to hold it, thin lines turn faint
// instead of vanishing as whole rows and columns would under
// nearest-neighbour scaling. Made larger (a fitted picture), the result is
// that of enlarging it by a whole factor and then reducing that smoothly:
// every picture pixel keeps its full colour across the window pixels it
// covers whole, and only the window pixels on its edges mix it with its
// neighbour, so all pixels stay sharp and look the same size.
#pragma once

#include <cstdint>
#include <vector>

#include "display/surface.hpp"
#include "host/window_layout.hpp"

namespace vga {

// A picture resampled to `width` x `height` (each between 1 and
// largest_window_side), kept up to date as parts of the picture change.
class ResampledPicture {
public:
    ResampledPicture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Brings the window pixels that picture pixels `changed` reach up to
    // date with `surface` and returns them (inclusive, in window pixels).
    Box update(const Surface& surface, const Box& changed);
    // The colours, row-major.
    const std::vector<Rgb>& pixels() const { return pixels_; }

    // The picture's pixels under one window pixel along an axis, with their
    // shares in 1/size of a picture pixel; a window pixel's shares add up
    // to the picture's size along that axis.
    struct Share {
        int source;
        int weight;
    };

private:
    int width_;
    int height_;
    std::vector<std::vector<Share>> across_;
    std::vector<std::vector<Share>> down_;
    std::vector<Rgb> pixels_;
};

// `width` x `height` colours, row-major, each the area-weighted mean of the
// palette colours under it, rounded to nearest.
std::vector<Rgb> shrunk_picture(const Surface& surface, int width, int height);

}  // namespace vga
