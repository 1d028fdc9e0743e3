#include "web/shared/web_keys.hpp"

#include "display/cp437.hpp"
#include "player/key_mapping.hpp"
#include "display/keyboard.hpp"

namespace vga {

namespace {

PressedKey pressed_key(std::string_view key) {
    if (key == "Enter") return PressedKey::enter;
    if (key == "Escape") return PressedKey::escape;
    if (key == "Backspace") return PressedKey::backspace;
    if (key == "Tab") return PressedKey::tab;
    if (key == "Pause" || key == "Cancel") return PressedKey::pause_break;  // Ctrl+Break is "Cancel"
    return PressedKey::other;
}

// The character a key value types, when it is one character.
char32_t character_of(std::string_view key) {
    const std::optional<Utf8Character> character = decode_utf8(key, 0);
    return character && character->length == key.size() ? character->code_point : 0;
}

}  // namespace

std::optional<std::string> key_for_event(const WebKeyEvent& event) {
    const KeyModifiers held{event.ctrl, event.alt, event.shift};
    if (std::optional<std::string> by_rule = key_by_pc_rules(pressed_key(event.key), character_of(event.key), held))
        return by_rule;
    // A character in code page 437, or a key without one by the name the
    // command line knows ("Up", "F1", "PageDown", ...); the page calls the
    // arrows "ArrowUp".
    std::string_view name = event.key;
    if (name.starts_with("Arrow")) name.remove_prefix(5);
    return key_from_name(name);
}

}  // namespace vga
