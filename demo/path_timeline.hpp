// The path's timeline: every scene play of a run with the given scheduled
// keys, with its virtual start and end and its presents. A headless run of
// the path gives it in well under a second, before anything is shown.
#pragma once

#include <functional>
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

}  // namespace vga
