#include "display/call_site.hpp"

namespace vga {

namespace {

// The part of a file's name before the project, read off this file's own
// name: the build names every source of the project through the same top
// folder (absolute, or ./ under Debian's -ffile-prefix-map, native and web
// alike), so whatever precedes display/call_site.cpp here precedes
// scenes/rings.cpp in a scene. A marker such as the first "scenes/" would
// also cut a name whose top folder has that name itself.
constexpr std::string_view own_path = "display/call_site.cpp";
constexpr std::string_view own_name = __builtin_FILE();
static_assert(own_name.ends_with(own_path), "the compiler names this file by another path");
constexpr std::string_view before_project = own_name.substr(0, own_name.size() - own_path.size());

}  // namespace

std::string_view project_file(const char* file) {
    std::string_view name(file);
    if (name.starts_with(before_project)) name.remove_prefix(before_project.size());
    return name;
}

}  // namespace vga
