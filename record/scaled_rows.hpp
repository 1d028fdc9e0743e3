// Nearest-neighbour enlargement of attribute rows by a whole factor.
#pragma once

#include <cstdint>

namespace vga {

// Writes `width` attributes from `source` as `width * scale` into `target`,
// each repeated `scale` times.
inline void scale_row(const std::uint8_t* source, int width, int scale, std::uint8_t* target) {
    for (int x = 0; x < width; ++x) {
        for (int copy = 0; copy < scale; ++copy) *target++ = source[x];
    }
}

}  // namespace vga
