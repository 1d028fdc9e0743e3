// The attributes a video frame's buffer shows, to find the rows a new
// picture changes: rows that did not change since the picture before need
// not be converted again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/surface.hpp"

namespace vga {

class ChangedRows {
public:
    // Marks the rows in which `surface` differs from the picture taken
    // before (every row the first time) and takes it.
    void take(const Surface& surface) {
        const bool first = shown_.empty();
        if (first) shown_.resize(screen_pixels);
        for (int y = 0; y < screen_height; ++y) {
            std::uint8_t* shown = shown_.data() + static_cast<std::ptrdiff_t>(y) * screen_width;
            const bool changed = first || std::memcmp(shown, surface.row(y), screen_width) != 0;
            if (changed) std::memcpy(shown, surface.row(y), screen_width);
            changed_[static_cast<std::size_t>(y)] = changed;
        }
    }
    bool changed(int y) const { return changed_[static_cast<std::size_t>(y)]; }

private:
    std::vector<std::uint8_t> shown_;
    std::array<bool, screen_height> changed_{};
};

}  // namespace vga
