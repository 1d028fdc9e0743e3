// The shape of a command line, checked before its values are read: every
// argument an option the program has, a value after each option that takes
// one, no value on a flag, no option that takes one value given twice, no
// stray argument. The reasons are the program's own words, and a misspelt
// option is answered with the nearest one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vga {

struct OptionShape {
    std::vector<std::string> names;  // as written: "--from", "-h"
    std::string value_name;          // "WHERE"; empty for a flag
    bool repeatable = false;         // may be given more than once (a flag always may)
    bool asks_for_help = false;      // --help, --version: the rest is not read
};

// The first fault of the command line `arguments` (without the program's
// name), as a line for the user without "vgademo: ", or nothing when its
// shape is right or it asks for help.
std::optional<std::string> misshapen_arguments(const std::vector<std::string>& arguments,
                                               const std::vector<OptionShape>& options);

// The option a misspelt `written` most likely meant ("--frm": "--from"), or
// nothing when none is near.
std::optional<std::string> nearest_option(std::string_view written, const std::vector<OptionShape>& options);

}  // namespace vga
