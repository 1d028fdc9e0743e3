// A video frame filled from a picture of the surface, enlarged by a whole
// factor: only the rows that changed since the picture before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "display/surface.hpp"
#include "record/changed_rows.hpp"
#include "record/video_colours.hpp"

namespace vga {

// A frame's planes, as FFmpeg lays them out.
struct FramePlanes {
    std::array<std::uint8_t*, 3> data;
    std::array<std::ptrdiff_t, 3> stride;
};

// Y'CbCr 4:2:0: a luma plane at the frame's size, two chroma planes at half.
void fill_planar(const Surface& surface, const ChangedRows& rows, const YuvColours& yuv, int scale,
                 const FramePlanes& frame);

// One 32-bit word per pixel in the first plane.
void fill_packed(const Surface& surface, const ChangedRows& rows, const std::array<std::uint32_t, 16>& colours,
                 int scale, const FramePlanes& frame);

}  // namespace vga
