/*
 * Decodes UTF-8 one character at a time, giving the code point and the bytes it took, and finds
 * the code page 437 byte for a code point.
 */
#include "display/cp437.hpp"

namespace vga {

std::optional<char> cp437_byte(char32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F) return static_cast<char>(code_point);
    // Only the upper half of the table is searched, so control characters are not matched to the
    // bytes below 0x20.
    for (std::size_t byte = 0x80; byte < cp437_code_points.size(); ++byte) {
        if (cp437_code_points[byte] == code_point) return static_cast<char>(byte);
    }
    return std::nullopt;
}

std::optional<Utf8Character> decode_utf8(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    // The mask drops the length bits of the lead byte: for C3 A9 it is 0x1F, leaving 3, and the
    // loop makes 3 << 6 | 0x29 = 0xE9.
    char32_t code_point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code_point = (code_point << 6) | (next & 0x3Fu);
    }
    // Indexed by length: a smaller value is an overlong form, such as C0 80 for 0.
    constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < shortest[length] || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
        return std::nullopt;
    return Utf8Character{code_point, length};
}

}  // namespace vga
