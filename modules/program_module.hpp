// Parts of the program that need many shared libraries (the window: SDL2
// and X11; the video and GIF encoders: FFmpeg and GIFLIB) are modules of
// their own, loaded only by the runs that use them, so that a run without
// them does not spend its first tens of milliseconds loading libraries. A
// module takes the rest of the program from the executable that loads it,
// so there is one copy of everything else.
#pragma once

#include <stdexcept>

namespace vga {

// A module that cannot be loaded; the message names it and says why.
class ModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The address of `symbol` in the module file `module_file`, looked for in
// the program's library folder (installed) and then beside the program (a
// build folder). The module stays loaded until the program ends. Throws
// ModuleError when it is not there or cannot be loaded.
void* module_entry_point(const char* module_file, const char* symbol);

}  // namespace vga
