/*
 * Decides when a timeline is long enough for the bounds and then turns them into a frame range, a
 * printed list or an error.
 */
#include "command_line/path_bounds.hpp"

#include <iostream>
#include <string>

#include "command_line/timeline_table.hpp"
#include "display/shown_text.hpp"

namespace vga {

bool bounds_settled(const PathBounds& bounds, const Timeline& so_far) {
    return !bounds.list && range_settled(bounds.from, bounds.to, so_far);
}

std::optional<int> settle_bounds(const PathBounds& bounds, const Timeline& path, FrameRange& range) {
    // Comes before the test for the list, so a bad bound ends with status 2 even beside
    // --list-scenes.
    const RangeChoice choice = choose_range(bounds.from, bounds.to, path);
    if (!choice.error.empty()) {
        // --scene NAME stands for --from NAME --to NAME: name what the user wrote.
        std::string error = choice.error;
        // Swaps the 6 characters of "--from" and keeps the colon and the reason.
        if (bounds.scene && error.rfind("--from: ", 0) == 0) error.replace(0, 6, "--scene");
        std::cerr << "vgademo: " << shown(error) << "\n";
        return 2;
    }
    range = choice.range;
    if (bounds.list) {
        std::cout << timeline_table(path);
        return 0;
    }
    return std::nullopt;
}

}  // namespace vga
