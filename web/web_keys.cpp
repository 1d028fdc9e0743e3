#include "web/web_keys.hpp"

#include <cstddef>

#include "display/cp437.hpp"
#include "display/keyboard.hpp"

namespace vga {

namespace {

std::optional<char> cp437_of(char32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F) return static_cast<char>(code_point);
    for (std::size_t byte = 0x80; byte < cp437_code_points.size(); ++byte) {
        if (cp437_code_points[byte] == code_point) return static_cast<char>(byte);
    }
    return std::nullopt;
}

// The one code point of a UTF-8 text, or nothing when it holds more or less.
std::optional<char32_t> single_code_point(std::string_view utf8) {
    if (utf8.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || utf8.size() != length) return std::nullopt;
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    return code_point;
}

std::string one(char code) { return std::string(1, code); }

}  // namespace

std::optional<std::string> key_for_event(const WebKeyEvent& event) {
    // Ctrl together with Alt is AltGr on some layouts, which types text.
    const bool ctrl = event.ctrl && !event.alt;
    const std::string_view key = event.key;
    if (ctrl) {
        if (key == "Pause" || key == "Cancel") return std::string(2, '\0');  // Ctrl+Break
        if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z')))
            return one(static_cast<char>((key[0] | 0x20) - 'a' + 1));
        if (key == "[") return one('\x1b');
        if (key == "\\") return one('\x1c');
        if (key == "]") return one('\x1d');
        if (key == "Enter") return one('\n');
        if (key == "Backspace") return one('\x7f');
    }
    if (key == "Enter") return one('\r');
    if (key == "Escape") return one('\x1b');
    if (key == "Backspace") return one('\b');
    if (key == "Tab") return event.shift ? std::string{'\0', '\x0f'} : one('\t');

    if (const std::optional<char32_t> code_point = single_code_point(key)) {
        if (const std::optional<char> byte = cp437_of(*code_point)) return one(*byte);
        return std::nullopt;
    }
    // The keys without a character go by the names the command line knows
    // ("Up", "F1", "PageDown", ...); the page calls the arrows "ArrowUp".
    std::string_view name = key;
    if (name.starts_with("Arrow")) name.remove_prefix(5);
    if (name.size() > 1) return key_from_name(name);
    return std::nullopt;
}

}  // namespace vga
