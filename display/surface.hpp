// The drawing surface: 640 x 480 attributes 0..15 and the palette that shows
// them. Knows nothing of windows.
#pragma once

#include <array>
#include <cstdint>

namespace vga {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 480;
inline constexpr int screen_pixels = screen_width * screen_height;

struct Rgb {
    std::uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// Bits 0, 1, 2 are blue, green, red at 170, plus 85 each with bit 3;
// attribute 6 is brown, (170, 85, 0), not dark yellow.
constexpr std::array<Rgb, 16> make_palette() {
    std::array<Rgb, 16> colours{};
    for (int attribute = 0; attribute < 16; ++attribute) {
        const int bright = (attribute & 8) ? 85 : 0;
        auto component = [&](int bit) { return static_cast<std::uint8_t>(((attribute & bit) ? 170 : 0) + bright); };
        colours[attribute] = {component(4), component(2), component(1)};
    }
    colours[6] = {170, 85, 0};
    return colours;
}
inline constexpr std::array<Rgb, 16> palette = make_palette();

// The attribute a colour argument draws with: -1 is the default 15, otherwise
// the low 8 bits read unsigned, and anything above 15 draws as 15.
constexpr std::uint8_t attribute_of(int colour) {
    if (colour == -1) return 15;
    const int low = colour & 0xFF;
    return static_cast<std::uint8_t>(low > 15 ? 15 : low);
}

class Surface {
public:
    std::uint8_t at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, std::uint8_t attribute) { pixels_[index(x, y)] = attribute; }
    std::uint8_t* row(int y) { return pixels_.data() + index(0, y); }
    const std::uint8_t* row(int y) const { return pixels_.data() + index(0, y); }
    const std::uint8_t* data() const { return pixels_.data(); }
    void fill(std::uint8_t attribute) { pixels_.fill(attribute); }

    // Grows with every operation that may have changed pixels, so a window
    // can tell whether the picture changed since it last showed it.
    std::uint64_t version() const { return version_; }
    void touch() { ++version_; }

    static constexpr bool on_screen(int x, int y) { return x >= 0 && x < screen_width && y >= 0 && y < screen_height; }

private:
    static constexpr int index(int x, int y) { return y * screen_width + x; }
    std::array<std::uint8_t, screen_pixels> pixels_{};
    std::uint64_t version_ = 0;
};

}  // namespace vga
