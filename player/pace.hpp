// The wall-clock pace of a door that shows the demo as it plays (the
// window, the page): present point k of the virtual clock falls due at its
// virtual time, less the time the door starts showing at (--from), divided
// by the speed factor, counted from the moment the first picture showed; a
// pause moves that moment on by its length. All in this header, so that a
// door in a module finds it without the program having to link it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "display/clock.hpp"

namespace vga {

class PresentPace {
public:
    // The speeds a door plays at (--speed, and the window's [ and ] keys).
    static constexpr long double slowest_speed = 0.01L;
    static constexpr long double fastest_speed = 1000.0L;

    // Sleeps come in pieces no longer than this, so a signal or a click on
    // the close button is seen within one present interval even when the
    // sleep itself is not interrupted.
    static constexpr std::int64_t longest_nap_ns = 10'000'000;

    // `refresh_ns`: how often the display shows a new picture; `from_ns`:
    // the virtual time the window starts showing at.
    PresentPace(long double speed, std::int64_t refresh_ns, std::uint64_t from_ns = 0)
        : speed_(speed), refresh_ns_(refresh_ns), from_ns_(from_ns) {}

    // Nanoseconds after the start at which present k falls due (0 for a
    // present before from_ns); saturates rather than overflowing at
    // absurdly slow speeds.
    std::int64_t due_ns(std::uint64_t k) const {
        const std::uint64_t at_ns = VirtualClock::present_time(k);
        if (at_ns <= from_ns_) return 0;
        const long double due = static_cast<long double>(at_ns - from_ns_) / speed_;
        constexpr long double latest = static_cast<long double>(std::numeric_limits<std::int64_t>::max() / 2);
        if (!(due < latest)) return static_cast<std::int64_t>(latest);
        return static_cast<std::int64_t>(std::floor(due));
    }

    // Whether present k is worth drawing at wall time `now_ns`, the last
    // picture having been drawn at `last_drawn_ns`. Once the next present is
    // already due this one would be stale before it could show, so it is
    // left out; but never so many in a row that the display goes a whole
    // refresh without a new picture, or a run that cannot keep up (a slow
    // machine, a high speed) would show nothing at all. Events are pumped
    // either way.
    bool worth_drawing(std::uint64_t k, std::int64_t now_ns, std::int64_t last_drawn_ns) const {
        return now_ns <= due_ns(k + 1) || now_ns - last_drawn_ns >= refresh_ns_;
    }

    // How long to sleep now before present k: never negative (a late present
    // goes at once; nothing is skipped to catch up), never above longest_nap_ns.
    std::int64_t nap_ns(std::uint64_t k, std::int64_t now_ns) const {
        const std::int64_t due = due_ns(k);
        if (due <= now_ns) return 0;
        return std::min(due - now_ns, longest_nap_ns);
    }

private:
    long double speed_;
    std::int64_t refresh_ns_;
    std::uint64_t from_ns_;
};

}  // namespace vga
