#include "window/window_keys.hpp"

#include <array>

#include <SDL_keyboard.h>

#include "player/key_mapping.hpp"
#include "display/keyboard.hpp"

namespace vga {

namespace {

PressedKey pressed_key(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return PressedKey::enter;
        case SDLK_ESCAPE: return PressedKey::escape;
        case SDLK_BACKSPACE: return PressedKey::backspace;
        case SDLK_TAB: return PressedKey::tab;
        case SDLK_PAUSE: return PressedKey::pause_break;
        default: return PressedKey::other;
    }
}

// SDL's code of a key with a printable character is that character, as the
// layout puts it on the key unshifted.
char32_t character_on(SDL_Keycode key) { return key >= 0x20 && key < 0x7F ? static_cast<char32_t>(key) : 0; }

// With Num Lock off the keypad is a second set of cursor and editing keys;
// with it on, its digits arrive as text.
struct KeypadKey {
    SDL_Keycode key;
    const char* name;
};
constexpr std::array<KeypadKey, 10> keypad_keys = {{
    {SDLK_KP_8, "Up"},
    {SDLK_KP_2, "Down"},
    {SDLK_KP_4, "Left"},
    {SDLK_KP_6, "Right"},
    {SDLK_KP_7, "Home"},
    {SDLK_KP_1, "End"},
    {SDLK_KP_9, "PageUp"},
    {SDLK_KP_3, "PageDown"},
    {SDLK_KP_0, "Insert"},
    {SDLK_KP_PERIOD, "Delete"},
}};

// The key a press of a key without a character gives. SDL names those keys
// ("Up", "PageDown", "F11") as the keyboard queue's table does.
std::optional<std::string> extended_key_of(SDL_Keycode key, std::uint16_t modifiers) {
    if ((modifiers & KMOD_NUM) == 0) {
        for (const KeypadKey& entry : keypad_keys) {
            if (entry.key == key) return extended_key_named(entry.name);
        }
    }
    return extended_key_named(SDL_GetKeyName(key));
}

}  // namespace

bool ends_pause(SDL_Keycode key) {
    switch (key) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK: return false;
        default: return key != SDLK_UNKNOWN;
    }
}

std::optional<std::string> key_for_press(SDL_Keycode key, std::uint16_t modifiers) {
    const KeyModifiers held{(modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0, (modifiers & KMOD_SHIFT) != 0};
    if (std::optional<std::string> by_rule = key_by_pc_rules(pressed_key(key), character_on(key), held)) return by_rule;
    return extended_key_of(key, modifiers);
}

}  // namespace vga
