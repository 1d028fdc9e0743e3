// The bounds on the path that the command line gives: --from and --to (a
// time or a scene each), --scene (both at once) and --list-scenes (the
// whole path, listed), and what they come to on the path: the range of
// frames, or the list. Reading them plays nothing; settling them needs the
// path's timeline.
#pragma once

#include <optional>

#include "command_line/where.hpp"
#include "display/frame_range.hpp"
#include "display/timeline.hpp"

namespace vga {

struct PathBounds {
    std::optional<Where> from, to;
    bool scene = false;  // given as --scene NAME, which stands for --from NAME --to NAME
    bool list = false;   // --list-scenes

    // Whether the path's timeline is needed at all.
    bool wanted() const { return from || to || list; }
};

// Whether a timeline so far (of a run not yet at its end) already settles
// the bounds; only the list needs the whole path.
bool bounds_settled(const PathBounds& bounds, const Timeline& so_far);

// Settles the bounds against the path's timeline: sets `range`, or prints
// the list for --list-scenes on standard output, or a one-line error on
// standard error. Returns the exit status when the program should stop: 0
// after the list, 2 after an error.
std::optional<int> settle_bounds(const PathBounds& bounds, const Timeline& path, FrameRange& range);

}  // namespace vga
