// The window's help: the keys of the table of controls over the picture,
// and the one-line hint of the first seconds that `?` lists them. Like the
// bar, both are drawn on the window's own copy of the picture only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "display/surface.hpp"

namespace vga {

// The help's lines: a heading, then a line per window key of the table.
std::vector<std::string> help_lines();

// Draws the help over the picture, in a box at its centre.
void draw_help(Surface& picture);

// The rows at the bottom of the picture that the hint covers: inside the bar's.
inline constexpr int hint_height = 24;
void draw_hint(Surface& picture);

}  // namespace vga
