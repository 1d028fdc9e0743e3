// Where the 640 x 480 picture goes in the window: a whole scale factor, the
// letterboxed rectangle inside whatever size the window has now, and which
// window pixels a change of the picture touches.
#pragma once

#include <cstdint>
#include <optional>

#include "command_line/window_settings.hpp"
#include "player/picture_fit.hpp"

namespace vga {

// The largest whole factor whose 640k x 480k window fits in 90 % of the
// desktop's usable area; at least 1, however small the desktop.
int default_scale(PixelSize usable);

// Where a strip of `rows` picture rows (the bar) goes when the room has
// space for it below the picture: right under it, as wide as the picture
// and at the picture's own scale down; empty when the space below the
// picture is too small.
std::optional<PictureArea> strip_below_area(PixelSize drawable, Fit fit, int rows);

// The picture pixel under window point (x, y) of a window `window` points
// big whose drawable is `drawable` pixels (larger on a HiDPI screen), the
// picture laid out in it with `fit`; empty outside the picture.
struct PicturePoint {
    int x, y;
    bool operator==(const PicturePoint&) const = default;
};
std::optional<PicturePoint> picture_point(PixelSize window, PixelSize drawable, Fit fit, int x, int y);
// The same for the strip below the picture (strip_below_area): the point of
// the picture's last `rows` rows that it stands for, as if the strip were
// drawn over them; empty outside the strip or when there is none.
std::optional<PicturePoint> strip_below_point(PixelSize window, PixelSize drawable, Fit fit, int rows, int x, int y);

// The nearest-neighbour scale of `source` picture pixels over `target`
// window pixels that start at `offset`, along one axis.
struct AxisScale {
    int offset;
    int target;
    int source;

    // The picture pixel that window pixel t (inside the area) shows.
    int source_of(int t) const { return static_cast<int>(static_cast<long long>(t - offset) * source / target); }
};

struct Span {
    int first, last;  // inclusive; empty when first > last
    bool operator==(const Span&) const = default;
};

// The window pixels that show picture pixels `from` to `to`.
Span target_span(const AxisScale& scale, int from, int to);

// The smallest box around every pixel in which two 640 x 480 pictures
// differ; empty when they are the same.
struct Box {
    int x1, y1, x2, y2;  // inclusive
    bool operator==(const Box&) const = default;
};
std::optional<Box> changed_box(const std::uint8_t* now, const std::uint8_t* before);

}  // namespace vga
