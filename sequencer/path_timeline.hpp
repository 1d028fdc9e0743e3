// The path's timeline: every scene play of a run with the given scheduled
// keys, with its virtual start and end and its presents. A headless run of
// the path gives it in well under a second, before anything is shown;
// --list-scenes prints it and --from / --to resolve scene names against it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/keyboard.hpp"
#include "display/timeline.hpp"

namespace vga {

// Whether the timeline so far answers what the caller wants to know.
using TimelineQuestion = std::function<bool(const Timeline& so_far)>;

// Plays the demo headless with `presses` and records its scene plays; when
// `enough` is given, the run stops at the first present at which it says the
// timeline so far will do.
Timeline path_timeline(const std::vector<ScheduledKey>& presses, const TimelineQuestion& enough = {});

// Virtual nanoseconds as seconds with all nine decimals: "83.125000000".
std::string seconds_text(std::uint64_t ns);

// One line per play (number, name, start and end in seconds, presents)
// under a heading, and a line with the totals.
std::string timeline_table(const Timeline& timeline);

}  // namespace vga
