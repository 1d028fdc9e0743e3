// The surface as the canvas takes it: RGBA bytes through the palette.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "display/surface.hpp"

namespace vga {

constexpr std::array<std::uint32_t, 16> canvas_palette() {
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)  // RGBA bytes in memory order
        colours[i] = palette[i].red | palette[i].green << 8 | palette[i].blue << 16 | 0xFFu << 24;
    return colours;
}

class WebPicture {
public:
    WebPicture() : rgba_(new std::uint32_t[screen_pixels]) {}

    const std::uint32_t* of(const Surface& surface) {
        static constexpr std::array<std::uint32_t, 16> rgba_of = canvas_palette();
        const std::uint8_t* attributes = surface.data();
        for (int i = 0; i < screen_pixels; ++i) rgba_[i] = rgba_of[attributes[i] & 15];
        return rgba_.get();
    }
    const std::uint32_t* last() const { return rgba_.get(); }

private:
    std::unique_ptr<std::uint32_t[]> rgba_;
};

}  // namespace vga
