// Where in the source a value is rounded, for the margin build's reports.
// std::source_location where the library has it; elsewhere (the web
// edition's older C++ library) a stand-in that knows no place, since only
// the margin build ever reads one.
#pragma once

#if __has_include(<source_location>)
#include <source_location>
#endif

namespace vga {

#if defined(__cpp_lib_source_location)
using SourcePlace = std::source_location;
#else
struct SourcePlace {
    static constexpr SourcePlace current() { return {}; }
    constexpr unsigned line() const { return 0; }
    constexpr unsigned column() const { return 0; }
    constexpr const char* file_name() const { return ""; }
    constexpr const char* function_name() const { return ""; }
};
#endif

}  // namespace vga
