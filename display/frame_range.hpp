// The stretch of virtual time whose frames a run writes out or shows
// (--from, --to): a frame presented at virtual time T belongs to it when
// from_ns <= T <= to_ns.
#pragma once

#include <cstdint>
#include <limits>

namespace vga {

struct FrameRange {
    std::uint64_t from_ns = 0;
    std::uint64_t to_ns = std::numeric_limits<std::uint64_t>::max();

    bool contains(std::uint64_t ns) const { return ns >= from_ns && ns <= to_ns; }
    bool whole() const { return from_ns == 0 && to_ns == std::numeric_limits<std::uint64_t>::max(); }
};

}  // namespace vga
