// The page's address options: ?speed=X as --speed, ?press=KEY@SECONDS as
// --press (any number of them), ?from=, ?to=, ?scene= and ?loop=1 as on the
// command line, ?t=SECONDS or ?t=M:SS.S (or #t=) to open at that moment (as
// a video site's link does), and ?fast=1 to play as fast as the browser can
// and put the run's stats on the page, which speed=, loop= and t= mean
// nothing to. Their values follow the command line's
// rules (command_line/option_rules.hpp, command_line/where.hpp).
#pragma once

#include <string>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "command_line/where.hpp"
#include "display/keyboard.hpp"

namespace vga {

struct WebOptions {
    long double speed = 1.0L;
    bool fast = false;
    std::vector<ScheduledKey> presses;
    std::optional<Where> from;
    std::optional<Where> to;
    std::optional<std::uint64_t> t_ns;  // ?t=: where the page opens
    bool loop = false;
};

// Parses a query string ("?speed=4&press=v@0", the "?" optional) with
// percent-escapes, and a fragment that names a moment ("#t=83.5"), which
// takes the place of the query's t= (a seek in the page writes it there).
// An unknown name, a bad value or options that do not go together give the
// one-line message to show instead, with control characters escaped.
std::variant<WebOptions, std::string> parse_web_options(std::string_view query, std::string_view fragment = {});

}  // namespace vga
