// The one line a headless run ends with on a terminal: what it played and
// how long that took.
#pragma once

#include <cstdint>
#include <string>

namespace vga {

// "played 9 scene plays, 8809 frames, 2:26.83 of demo time, in 0.19 s":
// the demo time in minutes and seconds, the wall time in seconds, both to
// the nearest hundredth.
std::string run_summary(std::uint64_t plays, std::uint64_t frames, std::uint64_t virtual_ns, std::int64_t wall_ns);

}  // namespace vga
