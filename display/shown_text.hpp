// Text from outside (a path, an option's value) as it may appear in a
// one-line message: a newline in it cannot split the line, and an escape
// sequence cannot reach the terminal.
#pragma once

#include <string>
#include <string_view>

namespace vga {

// `text` with control characters and bytes that are not UTF-8 as \xHH.
std::string shown(std::string_view text);

}  // namespace vga
