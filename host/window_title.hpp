// What the window's title says: the program's name and the scene being
// played, that the demo is paused, or for a moment a message.
#pragma once

#include <string>

namespace vga {

struct TitleState {
    std::string scene;  // empty before the first play
    bool paused = false;
    std::string message;  // for a moment after PrintScreen: "saved NAME"
};

// "vgademo — saved NAME", "vgademo — paused", "vgademo — squares", or
// "vgademo" alone, in that order of precedence.
std::string window_title(const TitleState& state);

}  // namespace vga
