#include "command_line/path_bounds.hpp"

#include <iostream>
#include <string>

#include "command_line/timeline_table.hpp"
#include "display/shown_text.hpp"

namespace vga {

bool places_settled(const PathPlaces& places, const Timeline& so_far) {
    return !places.list && range_settled(places.from, places.to, so_far);
}

std::optional<int> settle_places(const PathPlaces& places, const Timeline& path, FrameRange& range) {
    const RangeChoice choice = choose_range(places.from, places.to, path);
    if (!choice.error.empty()) {
        // --scene NAME stands for --from NAME --to NAME: name what the user wrote.
        std::string error = choice.error;
        if (places.scene && error.rfind("--from: ", 0) == 0) error.replace(0, 6, "--scene");
        std::cerr << "vgademo: " << shown(error) << "\n";
        return 2;
    }
    range = choice.range;
    if (places.list) {
        std::cout << timeline_table(path);
        return 0;
    }
    return std::nullopt;
}

}  // namespace vga
