// The figures of a run in the fast test mode, for the page: per scene play
// the calls, delay passes, virtual time, presents and the SHA-256 over its
// presented frames, as --stats-json writes them. The page hashes with the
// browser's Web Crypto in workers beside the demo's thread; a frame the
// surface has not changed since the last one reuses that one's digest.
#pragma once

#include <cstdint>
#include <string>

#include "display/run_observer.hpp"
#include "display/timeline.hpp"

namespace vga {

class WebFigures final : public RunObserver {
public:
    void frame_presented(const Present& present) override;
    void play_ended(const ScenePlay& play, const Surface& surface) override;
    // Puts the figures into the page's <pre id="figures">.
    void program_ended(const Timeline& run) override;

private:
    std::uint64_t hashed_version_ = 0;
    bool hashed_any_ = false;
};

// The figures of one play, or the totals, as a JSON object without its
// frames_sha256, which the page adds.
std::string figures_json(const ScenePlay& figures);

}  // namespace vga
