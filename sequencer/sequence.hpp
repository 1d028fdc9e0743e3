// The spine of the demo: the graphics mode, the scenes in their fixed order
// with the skip key, and the end of the program.
#pragma once

#include <string>

namespace vga {

class DisplaySession;

// Plays the whole demo on the installed display and ends with end_program,
// so it never returns normally.
[[noreturn]] void play_demo();

// Whether a key that a poll of the demo reads may change what it draws:
// only the skip key does; every other key is read and dropped.
bool changes_path(const std::string& key);

// Installs `display`, plays the demo on it and returns the exit status the
// program ended with. Fatal errors pass through as FatalError.
int run_demo(DisplaySession& display);

}  // namespace vga
