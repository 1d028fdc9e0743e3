// The command line. With no arguments the demo plays in a window; the
// options below come on top for recording and study.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command_line/path_bounds.hpp"
#include "display/frame_range.hpp"
#include "display/keyboard.hpp"
#include "display/raster.hpp"
#include "command_line/window_settings.hpp"
#include "record/video_quality.hpp"

namespace vga {

struct Options {
    bool headless = false;
    std::string snapshot_directory;  // empty: no snapshots
    std::string stats_json_path;   // --stats-json; empty: no JSON stats
    bool stats_table = false;      // --stats
    std::string calls_path;          // --calls ("-" becomes /dev/stdout); empty: no calls written
    std::optional<Point> calls_at;   // --calls-at: only the calls that set this pixel
    std::vector<ScheduledKey> presses;
    PathBounds bounds;        // --from, --to, --scene, --list-scenes as written
    FrameRange range;         // what the bounds come to: the frames written out or shown
    std::string record_path;  // empty: no recording; a recording runs headless
    int record_scale = 0;     // 0: the format's own default
    // --quality; nullopt: the format's own default
    std::optional<VideoQuality> record_quality;
    WindowSettings window;
};

// Parses argv into `options`. Returns an exit status when the program should
// stop at once: 0 after --help or --version, 2 after a bad option or value
// (with a one-line error on standard error). Plays nothing: the bounds on
// the path are settled afterwards, against the path's timeline
// (settle_bounds), which sets `range`.
std::optional<int> parse_options(int argc, const char* const* argv, Options& options);

}  // namespace vga
