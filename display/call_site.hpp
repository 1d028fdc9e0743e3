// The line of code that made a display call: every operation of the table
// takes it as a defaulted last argument, so a scene's call carries its own
// file and line with nothing written at the call. It is a pointer to the
// file's name, which the compiler keeps as static data, and a number; the
// name becomes a path in the project only when a listener writes it out.
#pragma once

#include <string_view>

namespace vga {

struct CallSite {
    const char* file = "";  // as the compiler was given it; empty when not known
    unsigned line = 0;

    // Taken as a default argument, the file and line of the call that
    // leaves it out. std::source_location::current() does the same, but the
    // web edition's library has no <source_location>; both of its compilers
    // give these builtins, which it is made of.
    static constexpr CallSite here(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return {file, line};
    }
};

// `file` as a path from the top of the project ("scenes/rings.cpp"): the
// compiler's name without the part before the project, whatever the build
// folder or a prefix map made of it. A file from elsewhere keeps its name.
std::string_view project_file(const char* file);

}  // namespace vga
