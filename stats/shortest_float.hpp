// A float in the fewest digits that read back to it, laid out as
// std::to_chars(first, last, value) lays it out (fixed or scientific,
// whichever is shorter, fixed on a tie), for a standard library without
// std::to_chars of floats (emscripten's).
#pragma once

namespace vga {

// Writes finite `value` at `at` (room for 16 characters); returns the end.
char* write_shortest(char* at, float value);

}  // namespace vga
