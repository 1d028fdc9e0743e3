/*
 * Turns the text of a speed or of a timed key press into a value, or into words that say why it is
 * refused. Both readers pass their number through the same strict decimal check and print nothing,
 * so the caller decides where the words go.
 */
#include "command_line/option_rules.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "display/cp437.hpp"
#include "display/shown_text.hpp"

namespace vga {

namespace {

// Digits with at most one point among or after them; the value, or nothing.
std::optional<long double> plain_decimal(std::string_view text) {
    const std::size_t point = text.find('.');
    const bool digits_only = text.find_first_not_of("0123456789.") == std::string_view::npos;
    const bool one_point = point == std::string_view::npos || text.find('.', point + 1) == std::string_view::npos;
    if (text.empty() || !digits_only || !one_point || text == ".") return std::nullopt;
    // strtold needs a terminated string, which a string_view does not promise.
    const std::string whole(text);
    char* end = nullptr;
    // strtold sets errno only on failure, so an ERANGE left by an earlier call would refuse a good
    // number.
    errno = 0;
    const long double value = std::strtold(whole.c_str(), &end);
    if (errno == ERANGE || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The reason a --press key is refused, in words.
std::string why_not_a_key(std::string_view key) {
    std::size_t at = 0;
    std::size_t characters = 0;
    while (at < key.size()) {
        const std::optional<Utf8Character> character = decode_utf8(key, at);
        if (!character) return "'" + shown(key) + "' is not UTF-8 text";
        at += character->length;
        ++characters;
    }
    if (characters == 1) return "'" + shown(key) + "' has no character in code page 437";
    return "'" + shown(key) + "' is neither one character nor a key name such as Up, F1, PageDown";
}

}  // namespace

std::variant<long double, std::string> read_speed(std::string_view text) {
    const std::optional<long double> value = plain_decimal(text);
    if (!value || !(*value >= slowest_speed && *value <= fastest_speed))
        return "'" + shown(text) + "' is not a number from 0.01 to 1000";
    return *value;
}

std::variant<ScheduledKey, std::string> read_press(std::string_view text) {
    // The last @ divides key from time, so the key may itself be @: "@@2" gives the key "@" at 2
    // seconds, while "@2" has no key and is refused.
    const auto at = text.rfind('@');
    if (at == std::string_view::npos || at == 0)
        return "not KEY@SECONDS, such as v@2.5 or Up@0";
    const std::string key_text(text.substr(0, at));
    const std::optional<std::string> key = key_from_name(key_text);
    if (!key) return why_not_a_key(key_text);
    const std::optional<long double> seconds = plain_decimal(text.substr(at + 1));
    if (!seconds || *seconds > 1.0e9L)
        return "SECONDS must be a number from 0 to 1000000000";
    // Seconds become whole nanoseconds, 2.5 giving 2500000000; the limit above keeps the product
    // at 10^18 or less, which a 64-bit integer holds.
    return ScheduledKey{*key, static_cast<std::uint64_t>(std::llround(*seconds * 1.0e9L))};
}

}  // namespace vga
