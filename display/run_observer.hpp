// What a run tells those who watch it: every presented frame, the figures of
// every scene play as it ends, and the end of the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "display/operations.hpp"
#include "display/surface.hpp"

namespace vga {

struct PlayFigures {
    std::string name;
    std::array<std::uint64_t, operation_count> calls{};
    std::uint64_t delay_passes = 0;
    std::uint64_t start_ns = 0;  // the virtual time the play began at
    std::uint64_t virtual_ns = 0;
    std::uint64_t presents = 0;
};

// Watches a run: every presented frame, and the end of every scene play.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void frame_presented(const Surface&) {}
    virtual void play_ended(const PlayFigures&, const Surface&) {}
    virtual void program_ended() {}
};

}  // namespace vga
