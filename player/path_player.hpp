// A seekable path: its position is the key presses of the path and a frame.
// Any produced frame can be drawn (FrameCursor over frames()); a key typed
// while a frame shows enters the path just after that frame and, when the
// path still polls the keyboard there, the producer plays it again from
// that frame with the key; going back before a typed key takes it, and every
// later one, out of the path again, as if it had not been typed yet. Keys
// given from the start (--press) stay. A key that the path reads but that
// changes none of its pictures (any key but the skip key, for the demo)
// enters the path without producing it again: the frames, their plays and
// the path's end stay as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/keyboard.hpp"
#include "player/path_frames.hpp"
#include "player/producer.hpp"

namespace vga {

// The frame that shows at virtual time `ns`: the last presented at or
// before it, and frame 1 before the first.
std::uint64_t frame_at_time(std::uint64_t ns);

// Whether a key read by a poll of the path may change what it draws.
using KeyChangesPath = std::function<bool(const std::string& key)>;

class PathPlayer {
public:
    // Starts producing the path with `presses` at once.
    PathPlayer(PlayPath play, std::vector<ScheduledKey> presses, KeyChangesPath changes = every_key_changes(),
               StartProducer start = producer_thread());

    static KeyChangesPath every_key_changes() {
        return [](const std::string&) { return true; };
    }

    const PathFrames& frames() const { return frames_; }
    // What is known of the path ahead (see PathFrames::foresee), until a
    // key changes it.
    void foresee(const ForeseenPath& path) { frames_.foresee(path); }

    // A key typed while frame `frame` showed. Returns whether it changed the
    // path: a key that no poll of the path can read any more changes nothing
    // and is forgotten.
    bool press(std::string key, std::uint64_t frame);
    // The viewer goes to frame `frame`: keys typed while it or a later frame
    // showed leave the path.
    void seek(std::uint64_t frame);

    // The presses of the path as it stands: those given at the start, then
    // those typed, in order.
    std::vector<ScheduledKey> presses() const;

private:
    struct TypedKey {
        ScheduledKey key;
        std::uint64_t frame;  // the frame that showed when it was typed
    };
    // Produces the path again, keeping the frames up to `kept`.
    void restart(std::uint64_t kept);

    PlayPath play_;
    std::vector<ScheduledKey> given_;
    std::vector<TypedKey> typed_;
    KeyChangesPath changes_;
    StartProducer start_;
    PathFrames frames_;
    std::unique_ptr<ProducerRun> producer_;
};

}  // namespace vga
