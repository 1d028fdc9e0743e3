#include "host/window_keys.hpp"

#include <array>
#include <utility>

#include "display/cp437.hpp"

namespace vga {

namespace {

std::string extended_key(unsigned char scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

struct ScanKey {
    SDL_Keycode key;
    unsigned char scan_code;
};

constexpr std::array<ScanKey, 22> scan_keys = {{
    {SDLK_UP, 0x48},  {SDLK_DOWN, 0x50},   {SDLK_LEFT, 0x4B},     {SDLK_RIGHT, 0x4D},  {SDLK_HOME, 0x47},
    {SDLK_END, 0x4F}, {SDLK_PAGEUP, 0x49}, {SDLK_PAGEDOWN, 0x51}, {SDLK_INSERT, 0x52}, {SDLK_DELETE, 0x53},
    {SDLK_F1, 0x3B},  {SDLK_F2, 0x3C},     {SDLK_F3, 0x3D},       {SDLK_F4, 0x3E},     {SDLK_F5, 0x3F},
    {SDLK_F6, 0x40},  {SDLK_F7, 0x41},     {SDLK_F8, 0x42},       {SDLK_F9, 0x43},     {SDLK_F10, 0x44},
    {SDLK_F11, 0x85}, {SDLK_F12, 0x86},
}};

// With Num Lock off the keypad is a second set of cursor and editing keys;
// with it on, its digits arrive as text.
constexpr std::array<ScanKey, 10> keypad_keys = {{
    {SDLK_KP_8, 0x48},
    {SDLK_KP_2, 0x50},
    {SDLK_KP_4, 0x4B},
    {SDLK_KP_6, 0x4D},
    {SDLK_KP_7, 0x47},
    {SDLK_KP_1, 0x4F},
    {SDLK_KP_9, 0x49},
    {SDLK_KP_3, 0x51},
    {SDLK_KP_0, 0x52},
    {SDLK_KP_PERIOD, 0x53},
}};

std::optional<unsigned char> scan_code_of(SDL_Keycode key, std::uint16_t modifiers) {
    for (const ScanKey& entry : scan_keys) {
        if (entry.key == key) return entry.scan_code;
    }
    if ((modifiers & KMOD_NUM) == 0) {
        for (const ScanKey& entry : keypad_keys) {
            if (entry.key == key) return entry.scan_code;
        }
    }
    return std::nullopt;
}

}  // namespace

bool is_fullscreen_toggle(SDL_Keycode key, std::uint16_t modifiers) {
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0;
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
    if (const std::optional<unsigned char> scan_code = scan_code_of(key, modifiers)) return extended_key(*scan_code);
    return std::nullopt;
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
