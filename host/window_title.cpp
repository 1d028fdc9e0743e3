/*
 * Builds the title from the given state alone, remembering nothing.
 */
#include "host/window_title.hpp"

namespace vga {

std::string window_title(const TitleState& state) {
    // Masks even a pause until the message is emptied.
    if (!state.message.empty()) return "vgademo — " + state.message;
    if (state.paused) return "vgademo — paused";
    if (state.scene.empty()) return "vgademo";
    return "vgademo — " + state.scene;
}

}  // namespace vga
