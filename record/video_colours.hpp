// The palette as a video frame's pixels.
#pragma once

#include <array>
#include <cstdint>

namespace vga {

using YuvColours = std::array<std::array<std::uint8_t, 3>, 16>;

// Per attribute: Y, Cb, Cr in BT.709 limited range, as FFmpeg's own
// converter gives them, so the file's colours are what a player expects
// from its tags. Throws OutputError when the converter is not available.
YuvColours palette_in_yuv();

// Per attribute: the bgr0 word of a packed pixel, the palette exactly.
std::array<std::uint32_t, 16> palette_in_bgr0();

}  // namespace vga
