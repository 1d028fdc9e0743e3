#include "host/window_keys.hpp"

#include <array>
#include <utility>

#include <SDL_keyboard.h>

#include "display/cp437.hpp"
#include "display/keyboard.hpp"

namespace vga {

namespace {

std::string extended_key(unsigned char scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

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

bool is_fullscreen_toggle(SDL_Keycode key, std::uint16_t modifiers) {
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0;
}

bool is_pause_key(SDL_Keycode key, std::uint16_t modifiers) {
    return key == SDLK_PAUSE && (modifiers & KMOD_CTRL) == 0;
}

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
    // Ctrl together with Alt is AltGr on some hosts, which types text.
    const bool ctrl = (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) == 0;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;

    if (ctrl) {
        if (key == SDLK_PAUSE) return std::string(2, '\0');  // Ctrl+Break
        if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>(key - SDLK_a + 1));
        switch (key) {
            case SDLK_LEFTBRACKET: return std::string(1, '\x1b');
            case SDLK_BACKSLASH: return std::string(1, '\x1c');
            case SDLK_RIGHTBRACKET: return std::string(1, '\x1d');
            case SDLK_RETURN:
            case SDLK_KP_ENTER: return std::string(1, '\n');
            case SDLK_BACKSPACE: return std::string(1, '\x7f');
            default: break;
        }
    }
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return std::string(1, '\r');
        case SDLK_ESCAPE: return std::string(1, '\x1b');
        case SDLK_BACKSPACE: return std::string(1, '\b');
        case SDLK_TAB: return shift ? extended_key(0x0F) : std::string(1, '\t');
        default: break;
    }
    return extended_key_of(key, modifiers);
}

std::vector<std::string> keys_for_text(std::string_view utf8) {
    std::vector<std::string> keys;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const std::optional<Utf8Character> character = decode_utf8(utf8, at);
        if (!character) {
            ++at;  // a stray byte: not a character, and not the end of the text
            continue;
        }
        at += character->length;
        if (const std::optional<char> byte = cp437_byte(character->code_point)) keys.emplace_back(1, *byte);
    }
    return keys;
}

}  // namespace vga
