/*
 * Reads a query string into a WebOptions holding a speed, key presses and the fast switch, or
 * returns a message for the first bad value. Each pair is cut out, decoded and matched by name;
 * presses add up in the order given, while a later speed or fast replaces an earlier one.
 */
#include "web/web_options.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace vga {

namespace {

// The -1 for anything but a hex digit is how the decoder tells an escape from a plain percent
// sign.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: "+" is a space, "%XX" a byte.
std::string decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
                   hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<long double> plain_number(const std::string& text) {
    // Keeps out forms strtold would otherwise accept: leading spaces, "inf", "nan" and hexadecimal
    // such as "0x10".
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    // strtold sets errno on a range error but does not clear it on success, so an old error would
    // otherwise refuse a good number. The end pointer catches leftovers: "1.5.2" stops at its
    // second point.
    errno = 0;
    const long double value = std::strtold(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "KEY@SECONDS", read as the command line's --press reads it.
std::optional<ScheduledKey> parse_press(const std::string& text) {
    // The last "@" divides, so the "@" key can itself be named: "@@2" is key "@" at 2 seconds.
    const auto at = text.rfind('@');
    if (at == std::string::npos || at == 0) return std::nullopt;
    const std::optional<std::string> key = key_from_name(text.substr(0, at));
    const std::string seconds_text = text.substr(at + 1);
    // Stricter than plain_number: no sign or exponent, so the time cannot be negative and "1e3" is
    // refused.
    if (!key || seconds_text.empty() || seconds_text.find_first_not_of("0123456789.") != std::string::npos)
        return std::nullopt;
    const std::optional<long double> seconds = plain_number(seconds_text);
    // The cap keeps the nanoseconds at or below 1e18, which a 64-bit integer holds; 2.5 seconds
    // becomes 2500000000.
    if (!seconds || *seconds > 1.0e9L) return std::nullopt;
    return ScheduledKey{*key, static_cast<std::uint64_t>(std::llround(*seconds * 1.0e9L))};
}

}  // namespace

std::variant<WebOptions, std::string> parse_web_options(std::string_view query) {
    if (query.starts_with('?')) query.remove_prefix(1);
    WebOptions options;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        const std::string name = decoded(pair.substr(0, equals));
        // A name without "=" gets an empty value, which turns fast on but is refused for speed and
        // press.
        const std::string value = equals == std::string_view::npos ? std::string() : decoded(pair.substr(equals + 1));
        if (name == "speed") {
            const std::optional<long double> speed = plain_number(value);
            if (!speed || !(*speed > 0)) return "speed: want a positive number, such as speed=4 (got '" + value + "')";
            options.speed = *speed;
        } else if (name == "press") {
            const std::optional<ScheduledKey> press = parse_press(value);
            if (!press) return "press: bad value '" + value + "' (want KEY@SECONDS, such as v@2.5 or Up@0)";
            options.presses.push_back(*press);
        } else if (name == "fast") {
            if (value != "0" && value != "1" && !value.empty()) return "fast: want 1 or 0 (got '" + value + "')";
            options.fast = value != "0";
        }
    }
    return options;
}

}  // namespace vga
