// From SDL keyboard events to the keys of the keyboard queue: a key is its
// character in code page 437, or code 0 and its PC scan code.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vga {

// The window's own keys (Alt+Enter, Pause, the player's controls) are in
// window_controls.hpp; they are not queued.

// Whether a press ends a pause: any key but a modifier or lock key alone,
// as on a PC. The key that ends a pause is not queued either.
bool ends_pause(SDL_Keycode key);

// The key a press gives by itself: those of the PC's rules (key_by_pc_rules:
// Enter, Esc, Backspace, Tab, Ctrl with a letter, Ctrl+Break), and the keys
// without a character (arrows, editing and function keys). Empty for keys
// whose character comes as typed text (keys_for_text), which keeps the
// user's keyboard layout in charge of what they type, and for modifiers
// alone.
std::optional<std::string> key_for_press(SDL_Keycode key, std::uint16_t modifiers);

}  // namespace vga
