// Every frame of a path, kept so that any one can be drawn at once: a copy
// of the surface every keyframe_interval presents (a keyframe) and the
// drawing log between keyframes. Frame k is the picture of the k-th present
// (from 1); frame 0 is the blank surface before the first. A producer writes
// it from its own thread while doors read it; everything here is guarded by
// one lock, held only to copy a few pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "display/drawing_log.hpp"
#include "display/surface.hpp"
#include "display/timeline.hpp"

namespace vga {

// The end of a path: its last frame and its virtual length.
struct PathEnd {
    std::uint64_t last_frame = 0;
    std::uint64_t end_ns = 0;
};

// A stretch of keyframe_interval frames: the keyframe it starts from and
// the commands (present markers included) that lead on from there.
struct FrameSegment {
    std::shared_ptr<const Surface> keyframe;
    std::vector<std::shared_ptr<const DrawingChunk>> chunks;
};

class PathFrames {
public:
    // 2 s of frames: about 70 keyframes of 300 KB for the whole path, and
    // never more than 119 frames of drawing to replay for any frame.
    static constexpr std::uint64_t keyframe_interval = 120;

    PathFrames();

    // ---- the doors' side
    // Frames from 0 to this one can be drawn.
    std::uint64_t produced() const;
    std::optional<PathEnd> end() const;
    // The scene plays begun so far, each as far as it is produced.
    std::vector<ScenePlay> plays() const;
    // The path's timeline as far as it is produced: its plays, its length.
    Timeline timeline() const;
    // The virtual time of the path's last poll of the keyboard so far.
    std::uint64_t last_poll_ns() const;
    // Grows whenever frames already produced are taken back (a restart), so
    // that a reader holding a place in the log starts again from a keyframe.
    std::uint64_t generation() const;
    // The segment that holds frame `frame` (frame `frame` counted from its
    // keyframe), when that frame is produced.
    std::optional<FrameSegment> segment_for(std::uint64_t frame) const;
    // The memory the keyframes and the log hold.
    std::size_t bytes() const;
    // Rethrows what stopped the producer with an error, if anything did.
    void rethrow_failure() const;

    // ---- the producer's side
    // Frames after `frame` are no longer the path's: they and the plays that
    // begin after it are dropped, the end is forgotten and the last poll
    // starts again from 0; the chunk that holds `frame` is cut after it.
    // Returns the frame kept to: `frame`, or the last produced if earlier.
    std::uint64_t keep_up_to(std::uint64_t frame);
    // The keyframe of the segment that begins at `frame` (a multiple of
    // keyframe_interval).
    void add_keyframe(std::uint64_t frame, const Surface& picture);
    // A chunk of the log of the last segment.
    void add_chunk(std::unique_ptr<DrawingChunk> chunk);
    // Every frame up to `frame` is written.
    void publish(std::uint64_t frame);
    // A play begun, and the same play ended (or as far as it came).
    void add_play(const ScenePlay& play);
    void end_play(const ScenePlay& play);
    void note_poll(std::uint64_t now_ns);
    void finish(PathEnd end);
    void fail(std::exception_ptr failure);

private:
    mutable std::mutex mutex_;
    std::vector<FrameSegment> segments_;
    std::uint64_t produced_ = 0;
    std::optional<PathEnd> end_;
    std::vector<ScenePlay> plays_;
    std::uint64_t last_poll_ns_ = 0;
    std::uint64_t generation_ = 0;
    std::exception_ptr failure_;
};

}  // namespace vga
