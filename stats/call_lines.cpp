#include "stats/call_lines.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "display/call_site.hpp"
#include "display/cp437.hpp"
#include "display/hex_text.hpp"
#include "display/keyboard.hpp"
#include "display/timeline.hpp"
#include "stats/shortest_float.hpp"

namespace vga {

namespace {

// Writes at a pointer into room made beforehand (see call_line_room): a
// line is some 170 bytes, and a whole run 2.5 million of them, so the
// checks of a growing string would cost more than the writing.
struct LineWriter {
    char* at;
    LineWriter& operator+=(char c) {
        *at++ = c;
        return *this;
    }
    LineWriter& operator+=(std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
        return *this;
    }
    void append(const char* text, std::size_t size) { *this += std::string_view(text, size); }
};

// Room for any number written here: a float shortest-first needs at most 15
// characters, a 64-bit integer 20.
constexpr std::size_t number_room = 24;

template <class Number>
void append_number(LineWriter& out, Number value) {
    out.at = std::to_chars(out.at, out.at + number_room, value).ptr;
}

// A coordinate shortest-first; negative zero with its point, which JSON
// readers would otherwise take for the integer 0.
void append_coordinate(LineWriter& out, float value) {
    if (value == 0 && std::signbit(value)) {
        out += "-0.0";
        return;
    }
#if defined(__cpp_lib_to_chars)
    append_number(out, value);
#else
    out.at = write_shortest(out.at, value);  // no to_chars of floats in this library
#endif
}

// A JSON string of a character in Unicode: the quote, the backslash and
// the control characters escaped.
void append_escaped(LineWriter& out, char32_t code_point) {
    if (code_point == '"' || code_point == '\\') {
        out += '\\';
        out += static_cast<char>(code_point);
    } else if (code_point < 0x20) {
        out += "\\u00";
        append_hex_byte(out, static_cast<unsigned char>(code_point));
    } else {
        append_utf8(out, code_point);
    }
}

// Bytes of code page 437 as a JSON string.
void append_cp437_string(LineWriter& out, std::string_view bytes) {
    out += '"';
    for (const char byte : bytes) append_escaped(out, cp437_code_points[static_cast<unsigned char>(byte)]);
    out += '"';
}

// A name that is plain ASCII (a play's) as a JSON string.
void append_ascii_string(LineWriter& out, std::string_view text) {
    out += '"';
    for (const char character : text) append_escaped(out, static_cast<unsigned char>(character));
    out += '"';
}

// A polled key as --press names it: its character, or the name of a key
// without one; another scan code (none the program types) as its two codes.
void append_key(LineWriter& out, std::string_view key) {
    if (const std::optional<std::string_view> name = extended_key_name(key)) {
        append_ascii_string(out, *name);
    } else if (key.size() == 2 && key[0] == '\0') {
        out += '"';
        for (const char code : key) append_escaped(out, static_cast<unsigned char>(code));
        out += '"';
    } else {
        append_cp437_string(out, key);
    }
}

template <class Number>
void append_list(LineWriter& out, const Number* numbers, std::size_t count) {
    out += '[';
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) out += ',';
        append_number(out, numbers[i]);
    }
    out += ']';
}

// The line of code that made the call, as "scenes/rings.cpp:31"; null when
// it is not known. A run's calls come from a few files, each named by one
// pointer (the compiler's static text), a whole run's millions of them from
// the same file on end: the quote, the name from the top of the project,
// escaped, and the colon are made once per file and copied after.
void append_source(LineWriter& out, const CallSite& site) {
    struct Opening {
        const char* file = nullptr;
        std::string text;  // empty when the file is not known
    };
    thread_local Opening last;
    if (site.file != last.file) {
        const std::string_view file = project_file(site.file);
        last.file = site.file;
        last.text.assign(6 * file.size() + 2, '\0');
        LineWriter opening{last.text.data()};
        if (!file.empty()) {
            opening += '"';
            for (const char character : file) append_escaped(opening, static_cast<unsigned char>(character));
            opening += ':';
        }
        last.text.resize(static_cast<std::size_t>(opening.at - last.text.data()));
    }
    if (last.text.empty()) {
        out += "null";
        return;
    }
    out += last.text;
    append_number(out, site.line);
    out += '"';
}

// The arguments as the scene passed them, in the operation's order.
void append_arguments(LineWriter& out, const DisplayCall& call) {
    if (call.operation == operation("print_text")) {
        out += ",\"text\":";
        append_cp437_string(out, call.text);
        return;
    }
    out += ",\"args\":";
    std::size_t coordinates = 0;
    if (call.operation == operation("draw_line") || call.operation == operation("fill_box")) coordinates = 4;
    if (call.operation == operation("draw_circle")) coordinates = 3;
    if (coordinates != 0) {
        out += '[';
        for (std::size_t i = 0; i < coordinates; ++i) {
            append_coordinate(out, call.coordinates[i]);
            out += ',';
        }
        append_number(out, call.colour);
        out += ']';
    } else if (call.operation == operation("set_text_cursor")) {
        append_list(out, call.whole.data(), call.whole.size());
    } else {
        out += "[]";
    }
}

}  // namespace

std::size_t call_line_room(const DisplayCall& call) {
    // The fields and numbers take less than 400 bytes; a byte of text, of
    // a play's name or of a file's becomes at most six (\u0000).
    constexpr std::size_t fields = 400;
    return fields + 6 * (call.text.size() + (call.play ? call.play->name.size() : 0) + std::strlen(call.site.file));
}

char* write_call_line(char* room, const DisplayCall& call) {
    LineWriter lines{room};
    lines += "{\"play\":";
    if (call.play) {
        append_ascii_string(lines, call.play->name);
    } else {
        lines += "null";
    }
    lines += ",\"call\":";
    append_number(lines, call.number);
    lines += ",\"frame\":";
    append_number(lines, call.frame);
    lines += ",\"t\":";
    lines.at = write_exact_seconds(lines.at, call.time_ns);
    lines += ",\"op\":\"";
    lines += operation_table[call.operation.index].name;
    lines += '"';
    lines += ",\"src\":";
    append_source(lines, call.site);
    append_arguments(lines, call);
    lines += ",\"at\":";
    append_list(lines, call.at.data(), call.at_count);
    lines += ",\"px\":";
    append_number(lines, call.pixels);
    lines += ",\"ns\":";
    append_number(lines, call.cost_ns);
    if (call.operation == operation("poll_key")) {
        lines += ",\"key\":";
        append_key(lines, call.text);
    }
    lines += "}\n";
    return lines.at;
}

void append_call_line(std::string& lines, const DisplayCall& call) {
    const std::size_t start = lines.size();
    lines.resize(start + call_line_room(call));
    lines.resize(static_cast<std::size_t>(write_call_line(lines.data() + start, call) - lines.data()));
}

}  // namespace vga
