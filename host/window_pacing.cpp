/*
 * Turns a frame's virtual time into a wall-clock offset from the pace's start, divided by the
 * speed, and cuts the wait for it into bounded naps.
 */
#include "host/window_pacing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/clock.hpp"

namespace vga {

std::int64_t PresentPace::due_ns(std::uint64_t k) const {
    const std::uint64_t at_ns = VirtualClock::present_time(k);
    if (at_ns <= from_ns_) return 0;
    const long double due = static_cast<long double>(at_ns - from_ns_) / speed_;
    constexpr long double latest = static_cast<long double>(std::numeric_limits<std::int64_t>::max() / 2);
    // Negated so that NaN lands here too; converting a value beyond int64 would be undefined.
    if (!(due < latest)) return static_cast<std::int64_t>(latest);
    return static_cast<std::int64_t>(std::floor(due));
}

std::int64_t PresentPace::nap_ns(std::uint64_t k, std::int64_t now_ns) const {
    const std::int64_t due = due_ns(k);
    if (due <= now_ns) return 0;
    return std::min(due - now_ns, longest_nap_ns);
}

}  // namespace vga
