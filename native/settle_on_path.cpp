/*
 * Builds a timeline from the presses when bounds are wanted, then settles them against it.
 */
#include "native/settle_on_path.hpp"

#include "command_line/path_bounds.hpp"
#include "demo/path_timeline.hpp"

namespace vga {

std::optional<int> settle_bounds_on_path(Options& options) {
    // Without bounds the path is never run, and nullopt lets the program continue.
    if (!options.bounds.wanted()) return std::nullopt;
    const PathBounds& bounds = options.bounds;
    const Timeline path =
        path_timeline(options.presses, [&](const Timeline& so_far) { return bounds_settled(bounds, so_far); });
    return settle_bounds(bounds, path, options.range);
}

}  // namespace vga
