// Stats of a run: per scene play the calls of each operation, the delay
// passes, the virtual time, the presents, and a SHA-256 over the presented
// frames that lets two builds or two machines be compared frame for frame.
// The frames are hashed on worker threads while the run goes on.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/run_observer.hpp"
#include "display/session.hpp"
#include "display/timeline.hpp"
#include "stats/frame_hashing.hpp"

namespace vga {

class RunStats final : public RunObserver {
public:
    // Follows the drawing of `display` from its present state (the frames
    // are drawn again from its drawing log); the display outlives this.
    explicit RunStats(DisplaySession& display);
    ~RunStats() override;

    void frame_presented(const Present& present) override;
    void play_ended(const ScenePlay& play, const Surface& surface) override;
    void program_ended(const Timeline& run) override;

    // True once the program has come to its end; a run stopped early (the
    // window closed, a signal) has no complete stats to give.
    bool complete() const { return complete_; }
    // The same for a run cut short, as far as `run` went: the digests of
    // the frames presented so far; complete() stays false.
    void program_ended_early(const Timeline& run);

    // {"scenes": [...], ...totals}; the totals cover the whole run.
    nlohmann::json to_json() const;
    // The same stats as a table, for standard error.
    std::string to_table() const;

private:
    Timeline run_;
    std::unique_ptr<FrameHashing> frames_;
    std::vector<std::size_t> play_ends_;  // frames presented when each play ended
    std::vector<std::string> play_digests_;
    std::string run_digest_;
    bool complete_ = false;
};

}  // namespace vga
