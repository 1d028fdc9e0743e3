// The path without keys, known ahead: its timeline, its last key poll and
// the places where it can be taken up again, each with what the path
// carries there. A door that shows the path can then show any part of it
// soon, producing it from the nearest place before instead of from the
// start.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "display/timeline.hpp"
#include "demo/sequence.hpp"

namespace vga {

struct ForeseenDemo {
    Timeline timeline;
    std::uint64_t last_poll_ns = 0;
    // In path order: every scene play's start and every round of the
    // curves after which the path draws each pixel again before the next
    // place (the program's start is the default DemoPlace, not listed).
    std::vector<DemoPlace> places;
};

// Plays the path without keys headless once and notes what it finds.
ForeseenDemo foresee_demo();

// The place to take the path up at for frame `frame`: the last whose
// frames are the path's from `whole_from` at or before it (the program's
// start when none is).
DemoPlace place_for(const std::vector<DemoPlace>& places, std::uint64_t frame);

// A foreseen demo as plain numbers, for a build that compiles it in: its
// plays (each ended, numbered in order, without its counts of calls) and
// its places as they are.
struct ForeseenPlayRow {
    const char* name;
    std::uint64_t start_ns, end_ns, presents, first_frame;
};
ForeseenDemo foreseen_from(std::span<const ForeseenPlayRow> plays, std::span<const DemoPlace> places,
                           std::uint64_t end_ns, std::uint64_t presents, std::uint64_t last_poll_ns);

// `demo` as a C++ function `const ForeseenDemo& NAME()` made of those rows,
// each place written field by field in the order DemoPlace declares them.
std::string foreseen_demo_source(const ForeseenDemo& demo, const std::string& name);

}  // namespace vga
