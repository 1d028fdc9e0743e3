/*
 * Walks the text one decoded character at a time, copying printable ones whole and escaping
 * everything else byte by byte.
 */
#include "display/shown_text.hpp"

#include <optional>

#include "display/cp437.hpp"
#include "display/hex_text.hpp"

namespace vga {

std::string shown(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::optional<Utf8Character> character = decode_utf8(text, at);
        // C1 controls (U+0080 to U+009F) act as escapes on some terminals too.
        if (character && character->code_point >= 0x20 && character->code_point != 0x7F &&
            !(character->code_point >= 0x80 && character->code_point <= 0x9F)) {
            out.append(text.substr(at, character->length));
            at += character->length;
            continue;
        }
        // Only one byte is consumed, so decoding resumes at the next: U+0085, bytes C2 85, comes
        // out as \xC2\x85.
        out += "\\x";
        append_hex_byte(out, static_cast<unsigned char>(text[at++]), HexCase::upper);
    }
    return out;
}

}  // namespace vga
