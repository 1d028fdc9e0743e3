// Bounds on the path for --from and --to: virtual seconds ("83.5"), minutes
// and seconds ("1:23.5") or a scene name ("curves"). A name stands for the start of that scene's first
// play on the path (--from) or the end of that play (--to), so a name can
// only be turned into a time against the path's timeline.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/frame_range.hpp"
#include "display/timeline.hpp"

namespace vga {

struct Where {
    std::string text;                 // as written, for messages
    std::optional<std::uint64_t> ns;  // seconds, in virtual nanoseconds
    std::string scene;                // or a scene name
};

// Reads WHERE; nullopt with a short reason in `why` when it is neither
// seconds nor a scene name.
std::optional<Where> parse_where(std::string_view text, std::string& why);

// The range that --from and --to choose on the path. Empty when one of them
// is absent. Fails with a message for the user when a scene is not played
// on the path, a time lies past the end, --to lies before --from, or no
// frame is presented between them.
struct RangeChoice {
    FrameRange range;
    std::string error;  // empty on success
};
RangeChoice choose_range(const std::optional<Where>& from, const std::optional<Where>& to, const Timeline& timeline);

// Whether a timeline so far (of a run not yet at its end) already settles
// what choose_range would say: every scene named has begun (--from) or
// ended (--to), the clock has passed every time given, and the first frame
// of the range has been presented.
bool range_settled(const std::optional<Where>& from, const std::optional<Where>& to, const Timeline& so_far);

// "rings, spokes, ..., tunnel": the names WHERE accepts.
std::string scene_name_list();

}  // namespace vga
