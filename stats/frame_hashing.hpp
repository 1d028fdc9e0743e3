// The SHA-256 of every presented frame, in the order presented, computed on
// threads beside the one that plays the demo.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "display/run_observer.hpp"
#include "display/session.hpp"

namespace vga {

// A frame whose surface version did not change since the frame before is
// that frame again and costs nothing. Every other frame is drawn again from
// the session's drawing log by a replaying thread, which copies it and hands
// it to a worker; the worker compares it with the frame before (when the same
// replaying thread copied that one too) and takes its digest when the bytes
// are the same, or hashes it. On a machine with cores to spare two replaying
// threads draw every frame and take turns at copying them. The digests are
// put in order once all are done. With no workers (VGADEMO_HASH_THREADS=0)
// the playing thread copies and hashes each frame itself.
class FrameHashing {
public:
    // Follows `display` from before its first present; the display outlives this.
    explicit FrameHashing(DisplaySession& display);
    ~FrameHashing();
    FrameHashing(const FrameHashing&) = delete;
    FrameHashing& operator=(const FrameHashing&) = delete;

    // A frame presented now, on the display's surface.
    void add(const Present& present);
    std::size_t frames() const;
    // Waits for every frame and gives their digests in hex, in order.
    std::vector<std::string> digests();

private:
    // The threads, their queue and the frames' copies.
    struct Threads;
    std::unique_ptr<Threads> threads_;
};

}  // namespace vga
