// The program's icon, cut from one of its own pictures: a square around a
// centre, brought to the icon's size by a whole factor.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "display/surface.hpp"

namespace vga {

struct IconCut {
    int size;    // side of the icon in pixels
    int factor;  // the cut square's side is size * factor
};

// A square of attributes, row-major.
struct IconPixels {
    int size = 0;
    std::vector<std::uint8_t> attributes;
};

// Cuts the square of side size * factor centred on (centre_x, centre_y) and
// shrinks it by `factor`: each icon pixel takes the attribute most of its
// factor x factor block has, not counting 0, so the demo's one-pixel lines
// stay whole instead of falling between samples; a block of 0 alone gives 0.
// Ties go to the lower attribute. Throws std::invalid_argument when the
// square does not lie on the screen.
inline IconPixels cut_icon(const Surface& surface, int centre_x, int centre_y, IconCut cut) {
    const int side = cut.size * cut.factor;
    const int left = centre_x - side / 2;
    const int top = centre_y - side / 2;
    if (cut.size < 1 || cut.factor < 1 || left < 0 || top < 0 || left + side > screen_width ||
        top + side > screen_height)
        throw std::invalid_argument("the icon's square does not lie on the screen");
    IconPixels icon{cut.size, std::vector<std::uint8_t>(static_cast<std::size_t>(cut.size) * cut.size)};
    for (int y = 0; y < cut.size; ++y) {
        for (int x = 0; x < cut.size; ++x) {
            std::array<int, 16> counts{};
            for (int dy = 0; dy < cut.factor; ++dy)
                for (int dx = 0; dx < cut.factor; ++dx)
                    ++counts[surface.at(left + x * cut.factor + dx, top + y * cut.factor + dy)];
            std::uint8_t chosen = 0;
            for (std::uint8_t attribute = 1; attribute < 16; ++attribute)
                if (counts[attribute] > counts[chosen] || (chosen == 0 && counts[attribute] > 0)) chosen = attribute;
            icon.attributes[static_cast<std::size_t>(y) * cut.size + x] = chosen;
        }
    }
    return icon;
}

}  // namespace vga
