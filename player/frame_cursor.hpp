// Draws any produced frame of a path: the keyframe before it and the log
// from there. Going on to a later frame of the same stretch draws only what
// lies between, so a door that plays frame after frame does about the work
// the path did.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/path_frames.hpp"

namespace vga {

class FrameCursor {
public:
    explicit FrameCursor(const PathFrames& frames) : frames_(frames) {}

    // Draws frame `frame`; false (and nothing drawn) while it is not produced.
    bool go_to(std::uint64_t frame);
    // The frame drawn; its version grows whenever its pixels may change.
    const Surface& picture() const { return picture_; }
    std::uint64_t frame() const { return frame_; }

private:
    // Replays the segment's commands from the place reached until `presents`
    // present markers are behind.
    void replay_until(std::uint64_t presents);

    const PathFrames& frames_;
    Surface picture_;
    std::uint64_t frame_ = 0;
    bool placed_ = false;  // picture_ is frame_ of generation_
    std::uint64_t generation_ = 0;
    FrameSegment segment_;
    std::uint64_t presents_ = 0;  // present markers replayed in the segment
    std::size_t chunk_ = 0;
    std::size_t command_ = 0;
};

}  // namespace vga
