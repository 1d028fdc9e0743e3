/*
 * Converts the 16 palette colours into tables from which frames are filled by lookup, one through
 * FFmpeg's swscale for planar video and one by packing bytes into words.
 */
#include "record/video_colours.hpp"

extern "C" {
#include <libswscale/swscale.h>
}

#include "display/surface.hpp"
#include "output/output_file.hpp"

namespace vga {

YuvColours palette_in_yuv() {
    // Each column of this small picture is one attribute and both rows are alike, so the result
    // can be read from the first row alone.
    constexpr int width = 16, height = 2;
    std::array<std::uint8_t, width * height * 3> rgb{};
    for (int y = 0; y < height; ++y) {
        for (int a = 0; a < 16; ++a) {
            std::uint8_t* pixel = rgb.data() + (y * width + a) * 3;
            pixel[0] = palette[a].red, pixel[1] = palette[a].green, pixel[2] = palette[a].blue;
        }
    }
    std::array<std::array<std::uint8_t, width * height>, 3> planes{};
    // The target is 4:4:4 so that each column keeps its own chroma; with halved chroma,
    // neighbouring attributes would share a sample.
    SwsContext* converter = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV444P,
                                           SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                           nullptr);
    if (!converter) throw OutputError("the colour converter is not available");
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // The 1 marks the RGB source as full range and the 0 after the second table marks the target
    // as limited. Brightness 0 and 1 << 16, which is 1.0 in 16.16 fixed point, leave the colours
    // otherwise unadjusted.
    sws_setColorspaceDetails(converter, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    const std::uint8_t* source[] = {rgb.data()};
    const int source_stride[] = {width * 3};
    std::uint8_t* target[] = {planes[0].data(), planes[1].data(), planes[2].data()};
    const int target_stride[] = {width, width, width};
    sws_scale(converter, source, source_stride, 0, height, target, target_stride);
    sws_freeContext(converter);
    YuvColours table{};
    for (int a = 0; a < 16; ++a) table[a] = {planes[0][a], planes[1][a], planes[2][a]};
    return table;
}

std::array<std::uint32_t, 16> palette_in_bgr0() {
    std::array<std::uint32_t, 16> table{};
    for (std::size_t a = 0; a < table.size(); ++a) {
        // Blue takes the low byte: red 0xAA, green 0x55 and blue 0x00 give 0x00AA5500. On a
        // little-endian machine the bytes then lie in memory as blue, green, red, 0.
        table[a] = static_cast<std::uint32_t>(palette[a].blue) | static_cast<std::uint32_t>(palette[a].green) << 8 |
                   static_cast<std::uint32_t>(palette[a].red) << 16;
    }
    return table;
}

}  // namespace vga
