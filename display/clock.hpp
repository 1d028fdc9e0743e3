// The virtual clock: integer nanoseconds advanced by the fixed cost of each
// operation, and the present points at 60 per virtual second.
#pragma once

#include <cstdint>

namespace vga {

class VirtualClock {
public:
    // The latest time the clock can show: present_due multiplies by 3.
    static constexpr std::uint64_t last_ns = UINT64_MAX / 3;

    std::uint64_t now() const { return now_ns_; }
    void advance(std::uint64_t ns) { now_ns_ += ns; }
    // The clock of a run taken up at `now_ns`: every present point up to it
    // was taken there.
    void resume_at(std::uint64_t now_ns) {
        now_ns_ = now_ns;
        next_present_ = 3 * now_ns / 50'000'000 + 1;
    }

    // Present point k lies at k * 50,000,000 / 3 ns; it is due once
    // 3 * now >= k * 50,000,000, which keeps the test in integers.
    bool present_due() const { return 3 * now_ns_ >= next_present_ * 50'000'000; }
    // Takes the oldest due point and returns its index k (from 1).
    std::uint64_t take_present() { return next_present_++; }
    std::uint64_t presents_taken() const { return next_present_ - 1; }

    // The virtual time of present point k, rounded down to the nanosecond.
    static std::uint64_t present_time(std::uint64_t k) { return k * 50'000'000 / 3; }
    // The first present point whose time lies at or after `ns`.
    static std::uint64_t first_present_from(std::uint64_t ns) {
        std::uint64_t k = ns / 50'000'000 * 3;
        if (k == 0) k = 1;
        while (present_time(k) < ns) ++k;
        return k;
    }

private:
    std::uint64_t now_ns_ = 0;
    std::uint64_t next_present_ = 1;
};

}  // namespace vga
