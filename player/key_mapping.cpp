/*
 * Turns a key press or typed text into the bytes of PC keyboard queue keys. The two functions
 * share no state: one tries the Ctrl rules, then the plain ones, and the other decodes text
 * character by character into single bytes.
 */
#include "player/key_mapping.hpp"

#include "display/cp437.hpp"

namespace vga {

namespace {

std::string one(char code) { return std::string(1, code); }

}  // namespace

std::optional<std::string> key_by_pc_rules(PressedKey key, char32_t character, KeyModifiers modifiers) {
    if (modifiers.ctrl && !modifiers.alt) {
        if (key == PressedKey::pause_break) return std::string(2, '\0');  // Ctrl+Break
        // Either case gives the same code: 'c' is 99 - 97 + 1 = 3, and 'C' is 67 - 65 + 1 = 3.
        if (character >= 'a' && character <= 'z') return one(static_cast<char>(character - 'a' + 1));
        if (character >= 'A' && character <= 'Z') return one(static_cast<char>(character - 'A' + 1));
        switch (character) {
            case '[': return one('\x1b');
            case '\\': return one('\x1c');
            case ']': return one('\x1d');
            default: break;
        }
        if (key == PressedKey::enter) return one('\n');
        if (key == PressedKey::backspace) return one('\x7f');
    }
    // Ctrl presses that matched nothing above come here too, so Ctrl+Esc still gives Esc.
    switch (key) {
        case PressedKey::enter: return one('\r');
        case PressedKey::escape: return one('\x1b');
        case PressedKey::backspace: return one('\b');
        // Built from a character list because a C string literal would end at the leading zero
        // byte and give an empty string.
        case PressedKey::tab: return modifiers.shift ? std::string{'\0', '\x0f'} : one('\t');
        case PressedKey::pause_break:
        case PressedKey::other: break;
    }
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
