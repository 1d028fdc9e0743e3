// Every frame of a path, kept so that any one can be drawn at once: a copy
// of the surface every keyframe_interval presents (a keyframe) and the
// drawing log between keyframes. Frame k is the picture of the k-th present
// (from 1); frame 0 is the blank surface before the first. The frames come
// in stretches, each written by one production: the first from the path's
// start, others from a later place of the path (see Production), each
// beginning with a keyframe of its own first frame. A producer writes from
// its own thread while doors read; everything here is guarded by one lock,
// held only to copy a few pointers.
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

// Up to keyframe_interval frames: the keyframe it starts from (frame
// `first_frame`) and the commands (present markers included) that lead on
// from there.
struct FrameSegment {
    std::uint64_t first_frame = 0;
    std::shared_ptr<const Surface> keyframe;
    std::vector<std::shared_ptr<const DrawingChunk>> chunks;
};

// What is known of a path before it is produced: its timeline whole and the
// time of its last poll of the keyboard.
struct ForeseenPath {
    Timeline timeline;
    std::uint64_t last_poll_ns = 0;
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
    // Whether frame `frame` can be drawn, and the last frame from it on
    // that can be drawn without a gap (frame - 1 when it cannot).
    bool available(std::uint64_t frame) const;
    std::uint64_t available_through(std::uint64_t frame) const;
    // Where the gap that frame `frame` lies in begins, not before `floor`:
    // the first of the frames from there to `frame` that none can be drawn.
    std::uint64_t gap_start(std::uint64_t frame, std::uint64_t floor) const;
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
    // The path's timeline and last poll, known before it is produced; the
    // plays and the end that productions report are then checked against it
    // instead of kept.
    void foresee(const ForeseenPath& path);
    bool foreseen() const;
    // Frames after `frame` are no longer the path's: they, the stretches
    // that begin after it and the plays that begin after it are dropped, the
    // end and what was foreseen are forgotten and the last poll starts again
    // from 0; the chunk that holds `frame` is cut after it. Returns the
    // frame kept to: `frame`, or the last produced if earlier.
    std::uint64_t keep_up_to(std::uint64_t frame);
    // The stretch that begins at the path's start (its keyframe the blank
    // frame 0), and a new stretch that begins at frame `frame` with
    // `picture`; each returns the stretch's number for the calls below.
    static constexpr std::size_t first_stretch = 0;
    std::size_t begin_stretch(std::uint64_t frame, const Surface& picture);
    // The keyframe of the segment that begins at `frame` (a multiple of
    // keyframe_interval) in stretch `stretch`.
    void add_keyframe(std::size_t stretch, std::uint64_t frame, const Surface& picture);
    // A chunk of the log of the stretch's last segment.
    void add_chunk(std::size_t stretch, std::unique_ptr<DrawingChunk> chunk);
    // Every frame of the stretch up to `frame` is written.
    void publish(std::size_t stretch, std::uint64_t frame);
    // A play begun, and the same play ended (or as far as it came).
    void add_play(const ScenePlay& play);
    void end_play(const ScenePlay& play);
    void note_poll(std::uint64_t now_ns);
    // The stretch reached the path's end.
    void finish(std::size_t stretch, PathEnd end);
    void fail(std::exception_ptr failure);

private:
    struct Stretch {
        std::uint64_t first = 0;      // the frame of its first keyframe
        std::uint64_t published = 0;  // its last frame written
        std::vector<FrameSegment> segments;
    };
    std::uint64_t produced_locked() const;
    std::uint64_t through_locked(std::uint64_t frame) const;
    const Stretch* stretch_with(std::uint64_t frame) const;

    mutable std::mutex mutex_;
    std::vector<Stretch> stretches_;
    std::optional<PathEnd> end_;
    bool foreseen_ = false;
    std::vector<ScenePlay> plays_;
    std::uint64_t last_poll_ns_ = 0;
    std::uint64_t generation_ = 0;
    std::exception_ptr failure_;
};

}  // namespace vga
