// An output of a run (the snapshots, the recording, the stats): an
// observer that writes what it has seen, and one way to finish for all.
#pragma once

#include <string>

#include "display/run_observer.hpp"

namespace vga {

class RunOutput : public RunObserver {
public:
    // Once the run is over, however it ended: writes what is left and gives
    // the files their names when the run came to its end (one stopped early
    // leaves nothing half written). Returns what went wrong, for the user;
    // empty when all was written.
    virtual std::string finish() = 0;
};

}  // namespace vga
