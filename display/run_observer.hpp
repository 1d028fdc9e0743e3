// What a run tells those who watch it: every scene play as it begins and
// ends, every presented frame, and at the end of the program the plays and
// the run's length. Observers are told all they need, so none holds the
// session to read its clock.
#pragma once

#include <cstdint>

#include "display/surface.hpp"
#include "display/timeline.hpp"

namespace vga {

// Present point `index` (from 1), due at virtual time `time_ns`, with the
// surface as it is shown then; `repeat` when nothing was drawn since the
// present before, so the picture is that one's (never at the first).
struct Present {
    std::uint64_t index = 0;
    std::uint64_t time_ns = 0;
    const Surface& surface;
    bool repeat = false;
};

class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void play_started(const ScenePlay&) {}
    virtual void frame_presented(const Present&) {}
    // `surface` is the picture the play leaves on the screen.
    virtual void play_ended(const ScenePlay&, const Surface&) {}
    // The program came to its end: `run` holds every play, complete.
    virtual void program_ended(const Timeline&) {}
};

}  // namespace vga
