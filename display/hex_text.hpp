// Hexadecimal digits, written and read in one place: the digests, the
// escapes of JSON and of shown text, the page's list of keys and colours.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vga {

enum class HexCase { lower, upper };

// The digit of `value` (0 to 15).
constexpr char hex_digit(unsigned value, HexCase letters = HexCase::lower) {
    constexpr std::string_view lower = "0123456789abcdef";
    constexpr std::string_view upper = "0123456789ABCDEF";
    return (letters == HexCase::lower ? lower : upper)[value & 15];
}

// Appends `byte` as two digits, the high one first.
template <class Out>
void append_hex_byte(Out& out, unsigned char byte, HexCase letters = HexCase::lower) {
    out += hex_digit(byte >> 4, letters);
    out += hex_digit(byte & 15, letters);
}

// `bytes` as lower-case digits, two a byte.
inline std::string hex_text(const unsigned char* bytes, std::size_t size) {
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) append_hex_byte(text, bytes[i]);
    return text;
}

// The value of digit `c` in either case, or -1 when it is none.
constexpr int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace vga
