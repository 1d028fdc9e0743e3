// Where the 640 x 480 picture goes in the room a door gives it: the one fit
// rule both doors follow, the window in its drawable's pixels and the page
// in the device pixels of its stage.
#pragma once

#include <cstdint>

namespace vga {

struct PixelSize {
    int width;
    int height;
};

struct PictureArea {
    int x, y, width, height;
    bool operator==(const PictureArea&) const = default;
};

// How the picture fills a room larger than itself.
enum class Fit : std::uint8_t {
    whole,   // the largest whole factor, every picture pixel a k x k square
    fitted,  // the largest 4:3 rectangle, where the whole factor leaves much of the room unused
};

// The picture centred in the room, black bars around it: scaled by the
// largest whole factor that fits, or with Fit::fitted the largest 4:3
// rectangle when the whole factor's picture would be less than nine tenths
// as wide as that. A room smaller than 640 x 480 gets the largest 4:3
// rectangle either way, so the whole picture stays visible.
PictureArea picture_area(PixelSize room, Fit fit = Fit::whole);

// Whether every picture pixel of the area is a square of whole room pixels.
bool whole_factor(const PictureArea& area);

}  // namespace vga
