// The window's key presses in the terms of the player's controls
// (player/controls.hpp): which SDL key is which control key, and the
// character it carries.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

#include "player/controls.hpp"

namespace vga {

// The control an SDL key press is, or empty for a key of the demo.
std::optional<Control> control_for(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace vga
