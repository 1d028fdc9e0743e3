/*
 * Puts a run's counts and times into one line of text, taking the singular for a count of exactly
 * 1.
 */
#include "stats/run_summary.hpp"

#include <cstdio>

#include "display/timeline.hpp"

namespace vga {

namespace {

std::string counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string run_summary(std::uint64_t plays, std::uint64_t frames, std::uint64_t virtual_ns, std::int64_t wall_ns) {
    // Whole-number rounding, halves up: 185'000'000 ns gives 19, printed as 0.19 s. Zero or a
    // negative time gives 0.
    const std::uint64_t wall_hundredths = wall_ns > 0 ? (static_cast<std::uint64_t>(wall_ns) + 5'000'000) / 10'000'000 : 0;
    char wall[48];
    std::snprintf(wall, sizeof wall, "%llu.%02llu s", static_cast<unsigned long long>(wall_hundredths / 100),
                  static_cast<unsigned long long>(wall_hundredths % 100));
    return "played " + counted(plays, "scene play", "scene plays") + ", " + counted(frames, "frame", "frames") + ", " +
           length_text(virtual_ns) + " of demo time, in " + wall;
}

}  // namespace vga
