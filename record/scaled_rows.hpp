// Nearest-neighbour enlargement of attribute rows by a whole factor.
#pragma once

#include <cstdint>
#include <cstring>

namespace vga {

// Writes `width` attributes from `source` as `width * scale` into `target`,
// each repeated `scale` times. The common factors have loops of their own: a
// loop over the copies of one pixel would become a call of memset per pixel.
inline void scale_row(const std::uint8_t* source, int width, int scale, std::uint8_t* target) {
    switch (scale) {
        case 1: std::memcpy(target, source, static_cast<std::size_t>(width)); return;
        case 2:
            for (int x = 0; x < width; ++x) target[2 * x] = target[2 * x + 1] = source[x];
            return;
        case 3:
            for (int x = 0; x < width; ++x) target[3 * x] = target[3 * x + 1] = target[3 * x + 2] = source[x];
            return;
        default:
            for (int x = 0; x < width; ++x) std::memset(target + x * scale, source[x], static_cast<std::size_t>(scale));
    }
}

}  // namespace vga
