// --list-scenes: the path's timeline as a table for the user.
#pragma once

#include <cstdint>
#include <string>

#include "display/timeline.hpp"

namespace vga {

// One line per play (number, name, start and end in seconds, presents)
// under a heading, and a line with the totals.
std::string timeline_table(const Timeline& timeline);

}  // namespace vga
