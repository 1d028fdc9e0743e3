#include "player/path_frames.hpp"

#include <algorithm>

#include "display/clock.hpp"

namespace vga {

PathFrames::PathFrames() { segments_.push_back({std::make_shared<const Surface>(), {}}); }

std::uint64_t PathFrames::produced() const {
    const std::lock_guard lock(mutex_);
    return produced_;
}

std::optional<PathEnd> PathFrames::end() const {
    const std::lock_guard lock(mutex_);
    return end_;
}

std::vector<ScenePlay> PathFrames::plays() const { return timeline().plays; }

Timeline PathFrames::timeline() const {
    const std::lock_guard lock(mutex_);
    Timeline timeline;
    timeline.presents = end_ ? end_->last_frame : produced_;
    timeline.end_ns = end_ ? end_->end_ns : VirtualClock::present_time(timeline.presents);
    timeline.complete = end_.has_value();
    timeline.plays = plays_;
    // The play still going on has come as far as the frames produced.
    if (!timeline.plays.empty() && !timeline.plays.back().ended) {
        ScenePlay& last = timeline.plays.back();
        last.end_ns = std::max(last.start_ns, timeline.end_ns);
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
    const std::uint64_t index = frame / keyframe_interval;
    if (frame > produced_ || index >= segments_.size()) return std::nullopt;
    return segments_[index];
}

std::size_t PathFrames::bytes() const {
    const std::lock_guard lock(mutex_);
    std::size_t bytes = 0;
    for (const FrameSegment& segment : segments_) {
        bytes += sizeof(Surface);
        for (const auto& chunk : segment.chunks) bytes += sizeof(DrawingChunk) + chunk->text.capacity();
    }
    return bytes;
}

void PathFrames::rethrow_failure() const {
    const std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
}

std::uint64_t PathFrames::keep_up_to(std::uint64_t frame) {
    const std::lock_guard lock(mutex_);
    frame = std::min(frame, produced_);
    segments_.resize(frame / keyframe_interval + 1);
    FrameSegment& segment = segments_.back();
    // The chunk that holds the frame's present marker ends after it, in a
    // copy: a reader may be drawing from the chunk as it is.
    const std::uint64_t presents = frame % keyframe_interval;
    std::uint64_t counted = 0;
    std::size_t kept = 0;
    for (; kept < segment.chunks.size() && counted < presents; ++kept) {
        const DrawingChunk& chunk = *segment.chunks[kept];
        for (std::size_t at = 0; at < chunk.size; ++at) {
            if (chunk.commands[at].kind != DrawingCommand::Kind::present || ++counted < presents) continue;
            if (at + 1 < chunk.size) {
                auto cut = std::make_shared<DrawingChunk>(chunk);
                cut->size = at + 1;
                segment.chunks[kept] = std::move(cut);
            }
            break;
        }
    }
    segment.chunks.resize(kept);
    produced_ = frame;
    plays_.erase(
        std::find_if(plays_.begin(), plays_.end(), [&](const ScenePlay& play) { return play.first_frame > frame; }),
        plays_.end());
    // A play that ended after the frame kept goes on from there again.
    if (!plays_.empty() && plays_.back().first_frame + plays_.back().presents > frame + 1) plays_.back().ended = false;
    end_.reset();
    last_poll_ns_ = 0;
    failure_ = nullptr;
    ++generation_;
    return frame;
}

void PathFrames::add_keyframe(std::uint64_t frame, const Surface& picture) {
    auto keyframe = std::make_shared<const Surface>(picture);
    const std::lock_guard lock(mutex_);
    segments_.resize(frame / keyframe_interval + 1);
    segments_.back() = {std::move(keyframe), {}};
}

void PathFrames::add_chunk(std::unique_ptr<DrawingChunk> chunk) {
    std::shared_ptr<const DrawingChunk> shared(std::move(chunk));
    const std::lock_guard lock(mutex_);
    segments_.back().chunks.push_back(std::move(shared));
}

void PathFrames::publish(std::uint64_t frame) {
    const std::lock_guard lock(mutex_);
    produced_ = std::max(produced_, frame);
}

void PathFrames::add_play(const ScenePlay& play) {
    const std::lock_guard lock(mutex_);
    plays_.push_back(play);
}

void PathFrames::end_play(const ScenePlay& play) {
    const std::lock_guard lock(mutex_);
    for (ScenePlay& kept : plays_)
        if (kept.first_frame == play.first_frame && kept.number == play.number) kept = play;
}

void PathFrames::note_poll(std::uint64_t now_ns) {
    const std::lock_guard lock(mutex_);
    last_poll_ns_ = std::max(last_poll_ns_, now_ns);
}

void PathFrames::finish(PathEnd end) {
    const std::lock_guard lock(mutex_);
    produced_ = end.last_frame;
    end_ = end;
}

void PathFrames::fail(std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
}

}  // namespace vga
