// The page's address options: ?speed=X as --speed, ?press=KEY@SECONDS as
// --press (any number of them), ?fast=1 to play as fast as the browser can
// and put the run's figures on the page. Their values follow the command
// line's rules (command_line/option_rules.hpp).
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "display/keyboard.hpp"

namespace vga {

struct WebOptions {
    long double speed = 1.0L;
    bool fast = false;
    std::vector<ScheduledKey> presses;
};

// Parses a query string ("?speed=4&press=v@0", the "?" optional) with
// percent-escapes. An unknown name or a bad value gives the one-line
// message to show instead, with control characters escaped.
std::variant<WebOptions, std::string> parse_web_options(std::string_view query);

}  // namespace vga
