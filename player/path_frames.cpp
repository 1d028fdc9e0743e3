/*
 * Stores the pictures and drawing commands of a path as stretches, and answers which frames can be
 * drawn and from what. A producer adds a keyframe, then the chunks that follow it, then publishes
 * the frames they complete; readers find a frame through its stretch's published range and copy
 * out shared pointers. Public methods take the lock themselves, while the _locked helpers and
 * stretch_with() expect it held, since the mutex cannot be locked twice by one thread. Taking
 * frames back drops or cuts stretches and raises the generation.
 */
#include "player/path_frames.hpp"

#include <algorithm>
#include <stdexcept>

#include "display/clock.hpp"

namespace vga {

// Frame 0 is available from the start: this stretch has first and published both 0 and a blank
// keyframe. It takes index 0, which first_stretch relies on.
PathFrames::PathFrames() {
    Stretch start;
    start.segments.push_back({0, std::make_shared<const Surface>(), {}});
    stretches_.push_back(std::move(start));
}

// The frames from 0 on without a gap.
std::uint64_t PathFrames::produced_locked() const { return through_locked(0); }

// From an available frame, stretch after stretch: any stretch that holds
// the frame after those covered so far carries the cover on to its end.
std::uint64_t PathFrames::through_locked(std::uint64_t frame) const {
    // The list is in order of creation, not of frames, so it is scanned again until nothing grows.
    // With stretches 240 to 400 and 0 to 250 in that order, starting from 100, the first scan
    // reaches 250 and the second 400. Each step raises the value, so the loop ends.
    std::uint64_t through = frame;
    for (bool grew = true; grew;) {
        grew = false;
        for (const Stretch& stretch : stretches_) {
            if (stretch.first <= through + 1 && through + 1 <= stretch.published) {
                through = stretch.published;
                grew = true;
            }
        }
    }
    return through;
}

// The pointer leads into stretches_ and holds only while the lock is held and the list is
// unchanged.
const PathFrames::Stretch* PathFrames::stretch_with(std::uint64_t frame) const {
    for (const Stretch& stretch : stretches_)
        if (stretch.first <= frame && frame <= stretch.published) return &stretch;
    return nullptr;
}

std::uint64_t PathFrames::produced() const {
    const std::lock_guard lock(mutex_);
    return produced_locked();
}

bool PathFrames::available(std::uint64_t frame) const {
    const std::lock_guard lock(mutex_);
    return stretch_with(frame) != nullptr;
}

std::uint64_t PathFrames::available_through(std::uint64_t frame) const {
    const std::lock_guard lock(mutex_);
    // Frame 0 has no frame before it; subtracting 1 from the unsigned 0 would wrap to a huge
    // number.
    if (!stretch_with(frame)) return frame == 0 ? 0 : frame - 1;
    return through_locked(frame);
}

// Walks back one frame at a time without testing `frame` itself. If frames up to 100 can be drawn
// and 105 is asked for with floor 0, it stops at 101, because 100 is available.
std::uint64_t PathFrames::gap_start(std::uint64_t frame, std::uint64_t floor) const {
    const std::lock_guard lock(mutex_);
    std::uint64_t start = frame;
    while (start > floor && !stretch_with(start - 1)) --start;
    return start;
}

std::optional<PathEnd> PathFrames::end() const {
    const std::lock_guard lock(mutex_);
    return end_;
}

std::vector<ScenePlay> PathFrames::plays() const { return timeline().plays; }

Timeline PathFrames::timeline() const {
    const std::lock_guard lock(mutex_);
    const std::uint64_t produced = produced_locked();
    Timeline timeline;
    // A foreseen end counts here as well, so a foreseen path reports its full length before its
    // frames are produced.
    timeline.presents = end_ ? end_->last_frame : produced;
    timeline.end_ns = end_ ? end_->end_ns : VirtualClock::present_time(timeline.presents);
    timeline.complete = end_.has_value();
    timeline.plays = plays_;
    // The play still going on has come as far as the frames produced.
    if (!timeline.plays.empty() && !timeline.plays.back().ended) {
        ScenePlay& last = timeline.plays.back();
        last.end_ns = std::max(last.start_ns, timeline.end_ns);
        // Counts both ends: a play from frame 480 with 500 presents so far has 501 - 480 = 21. The
        // min keeps a play that begins beyond the last present at 0 instead of wrapping below it.
        last.presents = timeline.presents + 1 - std::min(last.first_frame, timeline.presents + 1);
        last.ended = end_.has_value();
    }
    return timeline;
}

std::uint64_t PathFrames::last_poll_ns() const {
    const std::lock_guard lock(mutex_);
    return last_poll_ns_;
}

std::uint64_t PathFrames::generation() const {
    const std::lock_guard lock(mutex_);
    return generation_;
}

std::optional<FrameSegment> PathFrames::segment_for(std::uint64_t frame) const {
    const std::lock_guard lock(mutex_);
    const Stretch* stretch = stretch_with(frame);
    if (!stretch) return std::nullopt;
    // A stretch's first segment runs from its first frame to the next
    // multiple of the interval; the others each from one multiple.
    const std::uint64_t index = frame / keyframe_interval - stretch->first / keyframe_interval;
    // In a stretch that begins at frame 250, frame 365 gives 365 / 120 - 250 / 120 = 3 - 2 = 1,
    // the segment whose keyframe is 360. An index past the list means that segment has not been
    // added yet.
    if (index >= stretch->segments.size()) return std::nullopt;
    return stretch->segments[index];
}

std::size_t PathFrames::bytes() const {
    const std::lock_guard lock(mutex_);
    std::size_t bytes = 0;
    for (const Stretch& stretch : stretches_) {
        for (const FrameSegment& segment : stretch.segments) {
            bytes += sizeof(Surface);
            for (const auto& chunk : segment.chunks) bytes += sizeof(DrawingChunk) + chunk->text.capacity();
        }
    }
    return bytes;
}

void PathFrames::rethrow_failure() const {
    const std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
}

// Sets the end at once, so end() and timeline() answer for the whole path while produced() still
// follows the stretches.
void PathFrames::foresee(const ForeseenPath& path) {
    const std::lock_guard lock(mutex_);
    plays_ = path.timeline.plays;
    end_ = PathEnd{path.timeline.presents, path.timeline.end_ns};
    last_poll_ns_ = path.last_poll_ns;
    foreseen_ = true;
}

bool PathFrames::foreseen() const {
    const std::lock_guard lock(mutex_);
    return foreseen_;
}

// Cuts the stretch after frame `frame`, which it holds: the chunk that holds
// the frame's present marker ends after it, in a copy, since a reader may be
// drawing from the chunk as it is.
static void cut_after(std::vector<FrameSegment>& segments, std::uint64_t first, std::uint64_t frame) {
    // Keeps the segments up to the one that holds `frame`, by the same index rule as
    // segment_for().
    segments.resize(frame / PathFrames::keyframe_interval - first / PathFrames::keyframe_interval + 1);
    FrameSegment& segment = segments.back();
    // The keyframe is already the picture of first_frame, so only the presents after it count:
    // frame 365 from keyframe 360 needs 5. With 0 needed, the loop does not run and all chunks of
    // the segment go.
    const std::uint64_t presents = frame - segment.first_frame;
    std::uint64_t counted = 0;
    std::size_t kept = 0;
    for (; kept < segment.chunks.size() && counted < presents; ++kept) {
        const DrawingChunk& chunk = *segment.chunks[kept];
        for (std::size_t at = 0; at < chunk.size; ++at) {
            // The count rises only at present markers; the marker that reaches `presents` is the
            // last command kept.
            if (chunk.commands[at].kind != DrawingCommand::Kind::present || ++counted < presents) continue;
            // A chunk that already ends at the marker stays shared, without a copy.
            if (at + 1 < chunk.size) {
                auto cut = std::make_shared<DrawingChunk>(chunk);
                cut->size = at + 1;
                segment.chunks[kept] = std::move(cut);
            }
            break;
        }
    }
    segment.chunks.resize(kept);
}

std::uint64_t PathFrames::keep_up_to(std::uint64_t frame) {
    const std::lock_guard lock(mutex_);
    // Limits the cut to frames reachable from 0 without a gap, so stretches beyond a gap are
    // dropped too.
    frame = std::min(frame, produced_locked());
    // The stretches that hold frames up to `frame`, each cut there.
    std::vector<Stretch> kept;
    // The first stretch begins at 0 and so always stays at index 0, but later stretches may change
    // number. A producer must therefore not go on using its old number; PathPlayer::restart()
    // drops its producer before it calls this.
    for (Stretch& stretch : stretches_) {
        if (stretch.first > frame) continue;
        if (stretch.published > frame) {
            cut_after(stretch.segments, stretch.first, frame);
            stretch.published = frame;
        }
        kept.push_back(std::move(stretch));
    }
    stretches_ = std::move(kept);
    // Erasing from the first match to the end relies on plays_ being in order of first_frame.
    plays_.erase(
        std::find_if(plays_.begin(), plays_.end(), [&](const ScenePlay& play) { return play.first_frame > frame; }),
        plays_.end());
    // A play that ended after the frame kept goes on from there again.
    if (!plays_.empty() && plays_.back().first_frame + plays_.back().presents > frame + 1) plays_.back().ended = false;
    end_.reset();
    foreseen_ = false;
    last_poll_ns_ = 0;
    failure_ = nullptr;
    ++generation_;
    return frame;
}

std::size_t PathFrames::begin_stretch(std::uint64_t frame, const Surface& picture) {
    // The picture is copied before the lock is taken, so readers do not wait for the copy.
    auto keyframe = std::make_shared<const Surface>(picture);
    const std::lock_guard lock(mutex_);
    Stretch stretch;
    stretch.first = frame;
    stretch.published = frame;
    stretch.segments.push_back({frame, std::move(keyframe), {}});
    stretches_.push_back(std::move(stretch));
    return stretches_.size() - 1;
}

void PathFrames::add_keyframe(std::size_t stretch, std::uint64_t frame, const Surface& picture) {
    auto keyframe = std::make_shared<const Surface>(picture);
    const std::lock_guard lock(mutex_);
    Stretch& into = stretches_.at(stretch);
    // The size comes from the frame number, not from adding one, which keeps segments where
    // segment_for() looks: in a stretch from 250, keyframe 360 makes the size 3 - 2 + 1 = 2.
    into.segments.resize(frame / keyframe_interval - into.first / keyframe_interval + 1);
    into.segments.back() = {frame, std::move(keyframe), {}};
}

// Chunks go to the last segment, so the keyframe of an interval must be added before its chunks.
// From here the chunk is shared and const.
void PathFrames::add_chunk(std::size_t stretch, std::unique_ptr<DrawingChunk> chunk) {
    std::shared_ptr<const DrawingChunk> shared(std::move(chunk));
    const std::lock_guard lock(mutex_);
    stretches_.at(stretch).segments.back().chunks.push_back(std::move(shared));
}

// Call this after the chunks are added, since it lets readers ask this stretch for the frames. The
// max keeps a late, smaller number from taking frames back.
void PathFrames::publish(std::size_t stretch, std::uint64_t frame) {
    const std::lock_guard lock(mutex_);
    Stretch& into = stretches_.at(stretch);
    into.published = std::max(into.published, frame);
}

void PathFrames::add_play(const ScenePlay& play) {
    const std::lock_guard lock(mutex_);
    // The foreseen timeline already lists the plays; adding them again would repeat them.
    if (foreseen_) return;
    plays_.push_back(play);
}

// Finds the play by first frame and number together and replaces the whole entry; a play with no
// match changes nothing.
void PathFrames::end_play(const ScenePlay& play) {
    const std::lock_guard lock(mutex_);
    if (foreseen_) return;
    for (ScenePlay& kept : plays_)
        if (kept.first_frame == play.first_frame && kept.number == play.number) kept = play;
}

void PathFrames::note_poll(std::uint64_t now_ns) {
    const std::lock_guard lock(mutex_);
    // Reports may arrive out of order when several stretches are written, so only a later time
    // counts.
    last_poll_ns_ = std::max(last_poll_ns_, now_ns);
}

void PathFrames::finish(std::size_t stretch, PathEnd end) {
    const std::lock_guard lock(mutex_);
    Stretch& into = stretches_.at(stretch);
    into.published = end.last_frame;
    // Both the last frame and the length must match. On a mismatch the foreseen end stays and the
    // error waits for rethrow_failure().
    if (foreseen_ && end_ && (end_->last_frame != end.last_frame || end_->end_ns != end.end_ns)) {
        // Reads as any producer's failure does: the frames cannot be trusted.
        failure_ = std::make_exception_ptr(std::logic_error("the path ended otherwise than foreseen"));
        return;
    }
    end_ = end;
}

// Keeps the latest failure only; keep_up_to() clears it for the next production.
void PathFrames::fail(std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
}

}  // namespace vga
