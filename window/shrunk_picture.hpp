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
#include <functional>
#include <vector>

#include "display/surface.hpp"
#include "window/window_layout.hpp"

namespace vga {

// A picture resampled to `width` x `height` (each between 1 and
// largest_window_side), kept up to date as parts of the picture change.
// A window pixel can lie over many picture pixels (all 480 rows in a window
// one pixel tall), so a frame's changes are marked first, span by span, and
// then each window pixel they reach is worked out once: a frame costs no
// more than resampling the whole picture, however many spans it changed.
class ResampledPicture {
public:
    ResampledPicture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // Marks the window pixels that picture pixels `changed` reach as out of
    // date and returns them (inclusive, in window pixels).
    Box mark(const Box& changed);
    // Brings every window pixel marked since the last settle() up to date
    // with `surface`. `settled` (when given) is told each window row's
    // columns from the first to the last brought up to date.
    void settle(const Surface& surface, const std::function<void(int row, int first, int last)>& settled = {});
    // mark() and settle() in one: brings the window pixels that picture
    // pixels `changed` reach up to date and returns them.
    Box update(const Surface& surface, const Box& changed);
    // The colours, row-major.
    const std::vector<Rgb>& pixels() const { return pixels_; }
    // How many picture pixels the updates have read so far, once for each
    // window pixel they lie under: what keeping the picture costs.
    std::uint64_t pixels_read() const { return pixels_read_; }

    // The picture's pixels under one window pixel along an axis, with their
    // shares in 1/size of a picture pixel; a window pixel's shares add up
    // to the picture's size along that axis.
    struct Share {
        int source;
        int weight;
    };

private:
    void resample(const Surface& surface, int x, int y);

    int width_;
    int height_;
    std::vector<std::vector<Share>> across_;
    std::vector<std::vector<Share>> down_;
    std::vector<Rgb> pixels_;
    std::vector<std::uint8_t> stale_;  // per window pixel: marked since the last settle()
    std::vector<Span> stale_columns_;  // per window row: the first to the last column marked
    Span stale_rows_{0, -1};           // the first to the last row with a column marked
    std::uint64_t pixels_read_ = 0;
};

// `width` x `height` colours, row-major, each the area-weighted mean of the
// palette colours under it, rounded to nearest.
std::vector<Rgb> shrunk_picture(const Surface& surface, int width, int height);

}  // namespace vga
