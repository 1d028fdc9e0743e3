// The rules for the values of the options that the command line and the
// web page share, so that both take and refuse the same values with the
// same words: --speed / ?speed=, --press / ?press=, --headless / ?fast=1,
// --scene / ?scene=, and the options of the paced player that a run without
// a pace refuses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "command_line/where.hpp"
#include "display/keyboard.hpp"
#include "player/controls.hpp"
#include "player/pace.hpp"

namespace vga {

// An option as each door names it.
struct SharedOption {
    std::string_view page;          // the address's name: speed
    std::string_view command_line;  // the command line's: --speed
};
inline constexpr std::array<SharedOption, 3> shared_options{{
    {"speed", "--speed"},
    {"press", "--press"},
    {"fast", "--headless"},
}};

inline constexpr long double slowest_speed = PresentPace::slowest_speed;
inline constexpr long double fastest_speed = PresentPace::fastest_speed;

// A speed: a plain decimal number (digits and at most one point; no sign,
// exponent, hexadecimal or spaces) from 0.01 to 1000. Gives the reason it
// is refused, in words, or the speed.
std::variant<long double, std::string> read_speed(std::string_view text);

// A whole number written as plain decimal digits (no sign, spaces, point,
// exponent, leading zero or 0x) from `low` to `high`. Gives the reason it is
// refused, in words, or the number. `what` names the value in the reason.
std::variant<int, std::string> read_whole_number(std::string_view text, int low, int high, std::string_view what);

// The most seconds a time on the command line or in the address may give.
inline constexpr std::uint64_t longest_seconds = 1'000'000'000;

// Whether `text` is digits with at most one point among or after them.
bool plain_decimal_text(std::string_view text);

// Plain decimal seconds (plain_decimal_text) in nanoseconds, rounded to the
// nearest from the digits themselves, so that any number of digits reads
// exactly; nothing when it is not such a number or lies past
// longest_seconds.
std::optional<std::uint64_t> plain_seconds_ns(std::string_view text);

// The words for an option that takes one value given twice, as each door
// names it ("--from", "from").
std::string given_twice(std::string_view option);

// The words for a scene given with an end of the range (`end`, such as
// "--from"), which it already sets: `scene_form` stands for `range_form`.
std::string scene_with_range_end(std::string_view end, std::string_view scene_form, std::string_view range_form);

// The words for an option of the paced player given with a run that keeps
// no pace, as `door` names that run: the window's --speed and --loop with
// --headless or --record, the page's speed=, loop= and t= with fast=1.
std::string has_no_effect_without_pace(Door door);

// A scene's name (--scene NAME, ?scene=NAME), which stands for that scene's
// first play: a time or anything else is refused with the names there are.
// Gives the reason it is refused, or the bound.
std::variant<Where, std::string> read_scene(std::string_view text);

// "KEY@SECONDS": KEY one character (code page 437 from UTF-8) or a key name
// such as Up or F1, SECONDS a plain decimal number from 0 to 1000000000.
// Gives the reason it is refused, or the key at its time.
std::variant<ScheduledKey, std::string> read_press(std::string_view text);

}  // namespace vga
