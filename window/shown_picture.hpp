// What a screen has on show, to find what a new picture of the surface
// changes: both kinds of screen send only that.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "display/surface.hpp"
#include "window/window_layout.hpp"

namespace vga {

inline constexpr Box whole_picture{0, 0, screen_width - 1, screen_height - 1};

// What is on screen now.
class ShownPicture {
public:
    // The box to send for `surface`: the whole picture the first time.
    std::optional<Box> changes(const Surface& surface) const {
        if (pixels_.empty()) return whole_picture;
        // No operation has touched the surface since: nothing to compare.
        if (surface.version() == version_) return std::nullopt;
        return changed_box(surface.data(), pixels_.data());
    }
    // The surface as shown after sending `box`; outside it nothing differed.
    void remember(const Surface& surface, const Box& box) {
        if (pixels_.empty()) {
            pixels_.assign(surface.data(), surface.data() + screen_pixels);
        } else {
            const auto first = static_cast<std::size_t>(box.y1) * screen_width;
            const auto last = static_cast<std::size_t>(box.y2 + 1) * screen_width;
            std::memcpy(pixels_.data() + first, surface.data() + first, last - first);
        }
        version_ = surface.version();
    }
    void forget() { pixels_.clear(); }
    // The picture on screen now; nullptr before the first show.
    const std::uint8_t* pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    // For a screen that compares, draws and takes in the changes in one
    // pass: whether anything may have changed, then the picture to update.
    bool may_differ(const Surface& surface) const { return pixels_.empty() || surface.version() != version_; }
    std::uint8_t* pixels_to_update(const Surface& surface) {
        version_ = surface.version();
        return pixels_.empty() ? nullptr : pixels_.data();
    }

private:
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

// Calls each(x1, x2, y) for every span of pixels of row y in which `now`
// differs from `before` (through gaps of up to three equal pixels), row by
// row: a frame's changes are often a few thin lines across the picture,
// whose box would be most of it.
template <typename Each>
void for_each_changed_span(const std::uint8_t* now, const std::uint8_t* before, Each each) {
    constexpr int run = 16;
    static_assert(screen_width % run == 0);
    for (int y = 0; y < screen_height; ++y) {
        const std::uint8_t* a = now + static_cast<std::ptrdiff_t>(y) * screen_width;
        const std::uint8_t* b = before + static_cast<std::ptrdiff_t>(y) * screen_width;
        if (std::memcmp(a, b, screen_width) == 0) continue;
        for (int x = 0; x < screen_width;) {
            if (x % run == 0 && std::memcmp(a + x, b + x, run) == 0) {
                x += run;
                continue;
            }
            if (a[x] == b[x]) {
                ++x;
                continue;
            }
            int last = x;
            for (int next = x + 1; next < screen_width && next <= last + 4; ++next)
                if (a[next] != b[next]) last = next;
            each(x, last, y);
            x = last + 1;
        }
    }
}

}  // namespace vga
