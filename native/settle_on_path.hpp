// --from, --to, --scene and --list-scenes settled against the path's
// timeline (see settle_bounds), from a quick headless run of the path that
// stops as soon as the bounds are settled; only the list needs the whole
// path. --list-scenes prints that timeline and --from / --to resolve scene
// names against it.
#pragma once

#include <optional>

#include "command_line/options.hpp"

namespace vga {

// Returns an exit status when the program should stop.
std::optional<int> settle_bounds_on_path(Options& options);

}  // namespace vga
