/*
 * Builds the closing line of a run from plain totals, rounding each time to whole hundredths
 * before splitting it into fields.
 */
#include "figures/run_summary.hpp"

#include <cstdio>

namespace vga {

namespace {

// Zero takes the plural: "0 frames".
std::string counted(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string run_summary(std::uint64_t plays, std::uint64_t frames, std::uint64_t virtual_ns, std::int64_t wall_ns) {
    // Rounding comes before the split so a carry reaches the minutes: 59'996'000'000 ns gives 6000
    // hundredths, printed 1:00.00, not 0:60.00.
    const std::uint64_t hundredths = (virtual_ns + 5'000'000) / 10'000'000;
    // A negative time would become huge in the unsigned cast, so it counts as 0.
    const std::uint64_t wall_hundredths = wall_ns > 0 ? (static_cast<std::uint64_t>(wall_ns) + 5'000'000) / 10'000'000 : 0;
    char times[96];
    std::snprintf(times, sizeof times, "%llu:%02llu.%02llu of demo time, in %llu.%02llu s",
                  static_cast<unsigned long long>(hundredths / 6000),
                  static_cast<unsigned long long>(hundredths / 100 % 60),
                  static_cast<unsigned long long>(hundredths % 100),
                  static_cast<unsigned long long>(wall_hundredths / 100),
                  static_cast<unsigned long long>(wall_hundredths % 100));
    return "played " + counted(plays, "scene play", "scene plays") + ", " + counted(frames, "frame", "frames") + ", " +
           times;
}

}  // namespace vga
