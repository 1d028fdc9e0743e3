/*
 * Fits a 640 x 480 picture into a room in integer arithmetic and checks whether the resulting area
 * is a whole-factor scaling.
 */
#include "player/picture_fit.hpp"

#include <algorithm>

#include "display/surface.hpp"

namespace vga {

PictureArea picture_area(PixelSize room, Fit fit) {
    const int width = std::max(room.width, 0);
    const int height = std::max(room.height, 0);
    const int factor = std::min(width / screen_width, height / screen_height);
    int shown_width = screen_width * factor;
    int shown_height = screen_height * factor;
    // The largest 4:3 rectangle, by integer cross-multiplication: the width
    // limits, or the height.
    int fitted_width = width;
    int fitted_height = static_cast<int>(3LL * width / 4);
    if (3LL * width > 4LL * height) {
        fitted_height = height;
        fitted_width = static_cast<int>(4LL * height / 3);
    }
    // Factor 0 would give an empty picture. With Fit::fitted, a 1000 x 700 room has factor 1 and a
    // fitted width of 933; 6400 < 8397, so the area becomes 933 x 700 at x 33.
    if (factor == 0 || (fit == Fit::fitted && 10LL * shown_width < 9LL * fitted_width)) {
        shown_width = fitted_width;
        shown_height = fitted_height;
    }
    return {(width - shown_width) / 2, (height - shown_height) / 2, shown_width, shown_height};
}

bool whole_factor(const PictureArea& area) {
    // Cross-multiplying compares both factors without a division that could round.
    return area.width >= screen_width && area.width % screen_width == 0 &&
           area.height * screen_width == area.width * screen_height;
}

}  // namespace vga
