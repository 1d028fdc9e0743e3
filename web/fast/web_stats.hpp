// The stats of a run in the fast test mode, for the page: per scene play
// the calls, delay passes, virtual time, presents and the SHA-256 over its
// presented frames, as --stats-json writes them. The playing thread copies
// no frame: the session's drawing log goes to the page a chunk at a time,
// and the page's workers, each with an instance of this program of its own
// (web_replay.cpp), draw its commands again and hash the frames with the
// browser's Web Crypto. A frame the surface has not changed since the last
// one reuses that one's digest.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line/where.hpp"
#include "display/drawing_log.hpp"
#include "display/run_observer.hpp"
#include "display/session.hpp"
#include "display/timeline.hpp"

namespace vga {

class WebStats final : public RunObserver, private ChunkSink {
public:
    // Logs the drawing of `display`, from its blank screen on; the display
    // outlives this. The stats name the range of the address's from and
    // to, when it has them, as --stats-json does.
    WebStats(DisplaySession& display, std::optional<Where> from, std::optional<Where> to);
    ~WebStats() override;
    // False when the page cannot hash the frames; it has said why.
    bool hashing() const { return hashing_; }
    WebStats(const WebStats&) = delete;
    WebStats& operator=(const WebStats&) = delete;

    void frame_presented(const Present& present) override;
    void play_ended(const ScenePlay& play, const Surface& surface) override;
    // Puts the stats, as --stats-json writes them, into the page's
    // <pre id="stats">.
    void program_ended(const Timeline& run) override;

private:
    std::unique_ptr<DrawingChunk> hand_over(std::unique_ptr<DrawingChunk> full) override;
    void close() override;

    DisplaySession& display_;
    std::optional<Where> from_, to_;
    DrawingLog log_;
    bool hashing_;
    std::uint64_t hashed_ = 0;  // frames hashed so far
    // Per present, the hashed frame it shows (counted from 0).
    std::vector<std::uint32_t> frame_of_present_;
    // Per play ended, the presents up to its end.
    std::vector<std::uint32_t> play_ends_;
};

}  // namespace vga
