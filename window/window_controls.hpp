// The window's key presses in the terms of the control table
// (player/controls.hpp): the SDL key by the name the table gives it, or the
// character the layout puts on it.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

#include "player/controls.hpp"

namespace vga {

// The control an SDL key press is in the window, or empty for a key of the
// demo. Presses with a modifier the PC has not (the Super key) are the demo's.
std::optional<ControlCall> control_for(SDL_Keycode key, std::uint16_t modifiers);

// The control that typed text is when no key press named it: one character
// that is a control's key, as `?` is Shift with another key on many
// layouts, so that it works whatever the layout and never reaches the demo.
std::optional<ControlCall> control_for_text(const char* text);

}  // namespace vga
