// One display call as a line of JSON (JSON Lines: one object per line),
// for --calls: which play made it and its number there, the frame it first
// shows in, when it was made, the operation and the line of code that
// called it, its arguments as the scene passed them, where it drew in whole
// pixels, the pixels it set and its cost on the virtual clock.
//
//   {"play":"spokes","call":3,"frame":1027,"t":17.109573,"op":"draw_line",
//    "src":"scenes/spokes.cpp:19","args":[370,240,320,290,0],
//    "at":[370,240,320,290],"px":51,"ns":61000}
//
// Numbers are written shortest-first, so each reads back to the same
// single-precision value; text goes from code page 437 to UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "display/call_listener.hpp"

namespace vga {

// The most bytes the line of `call` can take.
std::size_t call_line_room(const DisplayCall& call);
// Writes `call` as one line, ending with a newline, at `room`, which holds
// at least call_line_room(call) bytes; returns the end of what it wrote.
char* write_call_line(char* room, const DisplayCall& call);
// The same, appended to `lines`.
void append_call_line(std::string& lines, const DisplayCall& call);

}  // namespace vga
