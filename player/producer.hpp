// Plays a path headless on a thread of its own, as fast as the machine can,
// and writes its frames into PathFrames. A producer can start anywhere the
// frames are already right: it plays the path again from its start without
// writing anything up to that frame, and writes from there on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "display/keyboard.hpp"
#include "player/path_frames.hpp"

namespace vga {

class DisplaySession;

// Plays the whole path on `display` (installed on the calling thread) and
// returns its exit status; the demo's run_demo, for one.
using PlayPath = std::function<int(DisplaySession& display)>;

// Which frames a production writes: from frame `from` on (0: the path's
// first stretch, from its start), in a stretch of their own that begins
// with a keyframe of frame `from`; with `stop_at_frames`, only until the
// frame after a keyframe is produced already.
struct FramesWritten {
    std::uint64_t from = 0;
    bool stop_at_frames = false;
    // The frame a viewer waits for, when one does: published as soon as it
    // is written rather than at the next keyframe.
    const std::atomic<std::uint64_t>* awaited = nullptr;
};

// Plays the path on the calling thread with `presses` and writes its frames
// as `written` says; ends at the first present after `stopping` turns true.
// `at_present`, when given, is called first at every present with its
// index: a door without threads gives the page its turn there.
using AtPresent = std::function<void(std::uint64_t index)>;
void produce_path(PathFrames& frames, const PlayPath& play, const std::vector<ScheduledKey>& presses,
                  const FramesWritten& written, const std::atomic<bool>& stopping, const AtPresent& at_present = {});

// A production under way; letting go of it stops it.
class ProducerRun {
public:
    virtual ~ProducerRun() = default;
};

// Starts producing the path with `presses`, keeping the frames up to `kept`.
using StartProducer = std::function<std::unique_ptr<ProducerRun>(
    PathFrames& frames, const PlayPath& play, std::vector<ScheduledKey> presses, std::uint64_t kept)>;

// Production on a thread of its own, as fast as the machine can.
StartProducer producer_thread();

class Producer final : public ProducerRun {
public:
    // Starts at once. Frames up to `kept` must be those of the path with
    // `presses` already (PathFrames::keep_up_to(kept)).
    Producer(PathFrames& frames, PlayPath play, std::vector<ScheduledKey> presses, std::uint64_t kept = 0);
    // Stops the producer at its next present and waits for it.
    ~Producer() override;
    Producer(const Producer&) = delete;
    Producer& operator=(const Producer&) = delete;

private:
    void run();

    PathFrames& frames_;
    PlayPath play_;
    std::vector<ScheduledKey> presses_;
    std::uint64_t kept_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace vga
