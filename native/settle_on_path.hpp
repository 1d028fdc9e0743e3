// The command line's bounds on the path (--from, --to, --scene) and
// --list-scenes settled against the path's timeline (see settle_bounds),
// from a quick headless run of the path that stops as soon as they are
// settled: --from and --to resolve scene names against it, and only the
// list needs the whole path.
#pragma once

#include <optional>

#include "command_line/options.hpp"

namespace vga {

// Returns an exit status when the program should stop.
std::optional<int> settle_bounds_on_path(Options& options);

}  // namespace vga
