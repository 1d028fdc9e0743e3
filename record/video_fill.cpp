#include "record/video_fill.hpp"

#include <cstring>

#include "record/scaled_rows.hpp"

namespace vga {

// Each source row is looked up in the palette once, at its own width, and
// then enlarged; the rows a source row covers are copies of the first. The
// loops read everything through local copies: stores of bytes may alias
// anything, which would make the compiler reload what it reads through a
// reference on every pixel.
void fill_planar(const Surface& surface, const ChangedRows& rows, const YuvColours& yuv, int scale,
                 const FramePlanes& frame) {
    const int width = screen_width * scale;
    std::array<std::uint8_t, 16> luma_of{}, blue_of{}, red_of{};
    for (std::size_t a = 0; a < 16; ++a) luma_of[a] = yuv[a][0], blue_of[a] = yuv[a][1], red_of[a] = yuv[a][2];
    std::uint8_t source[screen_width];
    const std::ptrdiff_t luma_stride = frame.stride[0];
    for (int y = 0; y < screen_height; ++y) {
        if (!rows.changed(y)) continue;
        const std::uint8_t* attributes = surface.row(y);
        for (int x = 0; x < screen_width; ++x) source[x] = luma_of[attributes[x]];
        std::uint8_t* target = frame.data[0] + static_cast<std::ptrdiff_t>(y) * scale * luma_stride;
        scale_row(source, screen_width, scale, target);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(target + copy * luma_stride, target, static_cast<std::size_t>(width));
    }
    // Each chroma sample takes the source pixel under its top-left luma
    // sample, (2x / scale, 2y / scale); from scale 2 on that pixel covers the
    // whole 2 x 2 block, and at scale 2 the chroma planes have the source's
    // own size.
    const int chroma_width = width / 2, chroma_height = screen_height * scale / 2;
    const std::ptrdiff_t blue_stride = frame.stride[1], red_stride = frame.stride[2];
    int previous_row = -1;
    for (int y = 0; y < chroma_height; ++y) {
        std::uint8_t* blue = frame.data[1] + y * blue_stride;
        std::uint8_t* red = frame.data[2] + y * red_stride;
        const int source_row = 2 * y / scale;
        if (!rows.changed(source_row)) continue;
        if (source_row == previous_row) {
            std::memcpy(blue, blue - blue_stride, static_cast<std::size_t>(chroma_width));
            std::memcpy(red, red - red_stride, static_cast<std::size_t>(chroma_width));
            continue;
        }
        previous_row = source_row;
        const std::uint8_t* attributes = surface.row(source_row);
        if (scale == 2) {
            for (int x = 0; x < chroma_width; ++x) blue[x] = blue_of[attributes[x]];
            for (int x = 0; x < chroma_width; ++x) red[x] = red_of[attributes[x]];
        } else {
            for (int x = 0; x < chroma_width; ++x) blue[x] = blue_of[attributes[2 * x / scale]];
            for (int x = 0; x < chroma_width; ++x) red[x] = red_of[attributes[2 * x / scale]];
        }
    }
}

void fill_packed(const Surface& surface, const ChangedRows& rows, const std::array<std::uint32_t, 16>& colours,
                 int scale, const FramePlanes& frame) {
    const int width = screen_width * scale;
    const std::array<std::uint32_t, 16> table = colours;
    const std::ptrdiff_t stride = frame.stride[0];
    for (int y = 0; y < screen_height; ++y) {
        if (!rows.changed(y)) continue;
        const std::uint8_t* attributes = surface.row(y);
        std::uint8_t* first = frame.data[0] + static_cast<std::ptrdiff_t>(y) * scale * stride;
        auto* target = reinterpret_cast<std::uint32_t*>(first);
        if (scale == 1) {
            for (int x = 0; x < screen_width; ++x) target[x] = table[attributes[x]];
        } else if (scale == 2) {
            for (int x = 0; x < screen_width; ++x) target[2 * x] = target[2 * x + 1] = table[attributes[x]];
        } else {
            for (int x = 0; x < width; ++x) target[x] = table[attributes[x / scale]];
        }
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(first + copy * stride, first, static_cast<std::size_t>(width) * 4);
    }
}

}  // namespace vga
