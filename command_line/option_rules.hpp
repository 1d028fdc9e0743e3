// The rules for the values of the options that the command line and the
// web page share, so that both take and refuse the same values with the
// same words: --speed / ?speed=, --press / ?press=, --headless / ?fast=1.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "display/keyboard.hpp"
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

// "KEY@SECONDS": KEY one character (code page 437 from UTF-8) or a key name
// such as Up or F1, SECONDS a plain decimal number from 0 to 1000000000.
// Gives the reason it is refused, or the key at its time.
std::variant<ScheduledKey, std::string> read_press(std::string_view text);

}  // namespace vga
