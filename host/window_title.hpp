// What the window's title says: the program's name and the scene being
// played, or that the demo is paused.
#pragma once

#include <string>

namespace vga {

struct TitleState {
    std::string scene;  // empty before the first play
    bool paused = false;
};

// "vgademo — squares", "vgademo — paused", or "vgademo" alone.
std::string window_title(const TitleState& state);

}  // namespace vga
