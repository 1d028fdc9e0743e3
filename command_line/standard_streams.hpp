// Standard output and standard error as the program's own outputs: a write
// that fails there is a failure of the run, as with the standard tools.
#pragma once

namespace vga {

// Puts a descriptor that refuses writes in place of a closed standard
// output or standard error, so that no file opened later takes its number
// (and the program's messages with it), and writes there still fail.
void hold_closed_standard_streams();

// Flushes both streams. Returns `status`, or 1 when a write to either has
// failed, saying so on standard error while that still works.
int check_standard_streams(int status);

}  // namespace vga
