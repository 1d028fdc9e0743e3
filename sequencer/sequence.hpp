// The spine of the demo: the graphics mode, the scenes in their fixed order
// with the skip key, and the end of the program.
#pragma once

namespace vga {

// Plays the whole demo on the installed display and ends with end_program,
// so it never returns normally.
[[noreturn]] void play_demo();

}  // namespace vga
