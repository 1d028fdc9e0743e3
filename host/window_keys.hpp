// From SDL keyboard events to the keys of the keyboard queue: a key is its
// character in code page 437, or code 0 and its PC scan code.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vga {

// Alt+Enter switches fullscreen; it belongs to the window and is not queued.
bool is_fullscreen_toggle(SDL_Keycode key, std::uint16_t modifiers);

// Pause (Pause/Break without Ctrl) halts the demo as it halts a PC; it
// belongs to the window and is not queued. With Ctrl it is Ctrl+Break.
bool is_pause_key(SDL_Keycode key, std::uint16_t modifiers);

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
