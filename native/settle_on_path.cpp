#include "native/settle_on_path.hpp"

#include "command_line/path_bounds.hpp"
#include "demo/path_timeline.hpp"

namespace vga {

std::optional<int> settle_places_on_path(Options& options) {
    if (!options.places.wanted()) return std::nullopt;
    const PathPlaces& places = options.places;
    const Timeline path =
        path_timeline(options.presses, [&](const Timeline& so_far) { return places_settled(places, so_far); });
    return settle_places(places, path, options.range);
}

}  // namespace vga
