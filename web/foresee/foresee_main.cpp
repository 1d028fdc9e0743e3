// Run with node when the page is built: plays the path without keys once,
// in the page's own arithmetic, and writes what it finds (see
// demo/foreseen_demo.hpp) as a C++ source that the page compiles in.
//   node foresee.js OUT.cpp
#include <cstdio>
#include <fstream>
#include <string>

#include "demo/foreseen_demo.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: foresee OUT.cpp\n", stderr);
        return 2;
    }
    const std::string source = "// Written by the web build's foresee program; not to be edited.\n"
                               "#include \"demo/foreseen_demo.hpp\"\n\nnamespace vga {\n\n" +
                               vga::foreseen_demo_source(vga::foresee_demo(), "foreseen_path_demo") +
                               "\n}  // namespace vga\n";
    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    out.close();
    if (!out) {
        std::fprintf(stderr, "foresee: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
