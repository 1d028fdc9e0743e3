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

std::optional<char> cp437_of(char32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F) return static_cast<char>(code_point);
    for (std::size_t byte = 0x80; byte < cp437_code_points.size(); ++byte) {
        if (cp437_code_points[byte] == code_point) return static_cast<char>(byte);
    }
    return std::nullopt;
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
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || at + length > utf8.size()) {
            ++at;  // a stray byte: not a character
            continue;
        }
        char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
        bool well_formed = true;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(utf8[at + i]);
            if ((next & 0xC0) != 0x80) well_formed = false;
            code_point = (code_point << 6) | (next & 0x3F);
        }
        if (!well_formed) {
            ++at;
            continue;
        }
        at += length;
        if (const std::optional<char> byte = cp437_of(code_point)) keys.emplace_back(1, *byte);
    }
    return keys;
}

}  // namespace vga
