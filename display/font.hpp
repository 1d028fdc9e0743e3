// The 8 x 16 code page 437 font, generated at build time from GNU Unifont.
#pragma once

#include <array>
#include <cstdint>

namespace vga {

// glyph[code][row]: bit 7 is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 16>;
extern const std::array<Glyph, 256> cp437_font;

}  // namespace vga
