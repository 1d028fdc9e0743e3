// How long a path of the demo is, found before a recording by a quick
// headless run of it in a child process (the scenes keep their state in one
// set of variables for the whole program, so a second run needs a fresh one).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "display/keyboard.hpp"

namespace vga {

struct PathLength {
    std::uint64_t presents = 0;
    std::uint64_t virtual_ns = 0;
};

// Nullopt when the child could not be started or did not finish.
std::optional<PathLength> measure_path(const std::vector<ScheduledKey>& presses);

}  // namespace vga
