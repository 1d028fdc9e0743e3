/*
 * Turns the text of option values into numbers, times, keys and scenes, or into a sentence that
 * says why the text is refused. The readers test the written form first and convert afterwards, so
 * the looser rules of the library conversions do not let other spellings in. Times are built from
 * their digits in integers, while speeds go through a long double. A key press joins two of these
 * steps: its key is looked up by name and its time is read as seconds.
 */
#include "command_line/option_rules.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "display/cp437.hpp"
#include "display/shown_text.hpp"

namespace vga {

namespace {

// Digits with at most one point among or after them; the value, or nothing.
std::optional<long double> plain_decimal(std::string_view text) {
    // strtold alone would also take signs, exponents, hexadecimal, "inf" and leading spaces.
    if (!plain_decimal_text(text)) return std::nullopt;
    // strtold needs a terminating null, which a string_view does not promise.
    const std::string whole(text);
    char* end = nullptr;
    // strtold sets errno on a range error but does not clear it, so an old ERANGE would spoil a
    // good number.
    errno = 0;
    const long double value = std::strtold(whole.c_str(), &end);
    // Too small for the type is as good as 0; too big is no number here.
    if (errno == ERANGE && value == 0.0L) return 0.0L;
    // The test of `end` also refuses a number cut short, as when the C locale's decimal sign is
    // not a point.
    if (errno == ERANGE || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool all_digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The reason a --press key is refused, in words.
std::string why_not_a_key(std::string_view key) {
    // `at` counts bytes and `characters` counts whole characters, so a letter of two bytes is
    // still one character.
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

// "5." and ".5" pass; "." and "" do not. A second point lands in `decimals`, where it fails the
// digit test.
bool plain_decimal_text(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return all_digits(text);
    const std::string_view whole = text.substr(0, point), decimals = text.substr(point + 1);
    return (!whole.empty() || !decimals.empty()) && (whole.empty() || all_digits(whole)) &&
           (decimals.empty() || all_digits(decimals));
}

std::optional<std::uint64_t> plain_seconds_ns(std::string_view text) {
    if (!plain_decimal_text(text)) return std::nullopt;
    const std::size_t point = std::min(text.find('.'), text.size());
    std::string_view whole = text.substr(0, point);
    const std::string_view decimals = point < text.size() ? text.substr(point + 1) : std::string_view{};
    // Leading zeros must not count towards the ten digits allowed below; "000" becomes empty and
    // reads as 0.
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    // Ten digits are at most 9,999,999,999 seconds, under 10^19 nanoseconds, which fits 64 bits;
    // the exact limit is checked at the end.
    if (whole.size() > 10) return std::nullopt;
    std::uint64_t ns = 0;
    for (const char digit : whole) ns = ns * 10 + static_cast<std::uint64_t>(digit - '0');
    ns *= 1'000'000'000;
    // Missing decimals count as zeros: "2.5" gives 500,000,000 here and 2,500,000,000 ns in all.
    std::uint64_t fraction = 0;
    for (std::size_t i = 0; i < 9; ++i)
        fraction = fraction * 10 + (i < decimals.size() ? static_cast<std::uint64_t>(decimals[i] - '0') : 0);
    // The tenth decimal decides the rounding: half a nanosecond goes up.
    ns += fraction + (decimals.size() > 9 && decimals[9] >= '5' ? 1 : 0);
    // Compared after rounding: 1000000000.0000000001 rounds down to the limit and passes, while
    // 1000000000.0000000005 goes one nanosecond over and is refused.
    if (ns > longest_seconds * 1'000'000'000) return std::nullopt;
    return ns;
}

// The order of the tests picks the reason: "2.5" is called not whole, while "-3" and "1e3" are
// called not plain digits.
std::variant<int, std::string> read_whole_number(std::string_view text, int low, int high, std::string_view what) {
    const std::string range = std::string(what) + " is a whole number from " + std::to_string(low) + " to " +
                              std::to_string(high);
    if (text.empty()) return "the value is empty; " + range;
    if (plain_decimal_text(text) && text.find('.') != std::string_view::npos)
        return "'" + shown(text) + "' is not a whole number; " + range;
    if (!all_digits(text)) return "'" + shown(text) + "' is not written in plain decimal digits; " + range;
    // "0" itself passes. With leading zeros gone, the length below is a true measure of size.
    if (text.size() > 1 && text.front() == '0')
        return "'" + shown(text) + "' starts with a 0; " + range + ", written without one";
    // The length test comes first because std::stoi throws on a number too big for int; nine
    // digits fit.
    if (text.size() > 9 || std::stoi(std::string(text)) < low || std::stoi(std::string(text)) > high)
        return "'" + shown(text) + "' is out of range; " + range;
    return std::stoi(std::string(text));
}

std::string given_twice(std::string_view option) {
    return std::string(option) + " is given twice; it takes one value";
}

std::string scene_with_range_end(std::string_view end, std::string_view scene_form, std::string_view range_form) {
    return "not with " + std::string(end) + ": " + std::string(scene_form) + " stands for " + std::string(range_form);
}

std::string has_no_effect_without_pace(Door door) {
    return door == Door::window ? "has no effect with --headless or --record, which open no window and keep no pace"
                                : "has no effect with fast=1, which opens no player and keeps no pace";
}

std::variant<Where, std::string> read_scene(std::string_view text) {
    std::string why;
    // A text that parses as a time is refused as well, and the list of names replaces the parser's
    // own reason in `why`.
    std::optional<Where> where = parse_where(text, why);
    if (!where || where->ns) return "want a scene: " + scene_name_list();
    return std::move(*where);
}

std::variant<long double, std::string> read_speed(std::string_view text) {
    const std::optional<long double> value = plain_decimal(text);
    if (!value || !(*value >= slowest_speed && *value <= fastest_speed))
        return "'" + shown(text) + "' is not a number from 0.01 to 1000";
    return *value;
}

std::variant<ScheduledKey, std::string> read_press(std::string_view text) {
    // The last @ divides the two parts, so "@@2" is the key @ at 2 seconds; "@2" has no key and is
    // refused.
    const auto at = text.rfind('@');
    if (at == std::string_view::npos || at == 0)
        return "not KEY@SECONDS, such as v@2.5 or Up@0";
    const std::string key_text(text.substr(0, at));
    // The key is checked before the time, so when both are wrong the reason is about the key.
    const std::optional<std::string> key = key_from_name(key_text);
    if (!key) return why_not_a_key(key_text);
    const std::optional<std::uint64_t> ns = plain_seconds_ns(text.substr(at + 1));
    if (!ns) return "SECONDS must be a number from 0 to " + std::to_string(longest_seconds);
    return ScheduledKey{*key, *ns};
}

}  // namespace vga
