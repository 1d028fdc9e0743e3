/*
 * Brings one picture to a wanted frame by copying a keyframe and replaying logged commands up to
 * that frame's present marker. The place reached in the log is kept between calls, so a later
 * frame continues from there.
 */
#include "player/frame_cursor.hpp"

#include <algorithm>

namespace vga {

bool FrameCursor::go_to(std::uint64_t frame) {
    const std::uint64_t generation = frames_.generation();
    const std::optional<FrameSegment> segment = frames_.segment_for(frame);
    if (!segment) return false;
    const std::uint64_t first = segment->first_frame;
    // Drawing cannot be undone, so a frame before the one drawn starts from the keyframe again, as
    // does another keyframe or generation.
    const bool onwards = placed_ && generation == generation_ && frame >= frame_ && frame_ >= first &&
                         segment->keyframe == segment_.keyframe;
    segment_ = *segment;  // the segment may have grown since
    if (!onwards) {
        // The pixels alone: the picture's version keeps growing, so that a
        // window can tell a changed picture by it.
        std::copy(segment_.keyframe->data(), segment_.keyframe->data() + screen_pixels, picture_.row(0));
        picture_.touch();
        presents_ = 0;
        chunk_ = 0;
        command_ = 0;
    }
    // The keyframe is the picture of `first` itself: with `first` 100, frame 100 replays nothing
    // and frame 103 stops at the third marker.
    replay_until(frame - first);
    frame_ = frame;
    generation_ = generation;
    placed_ = true;
    return true;
}

void FrameCursor::replay_until(std::uint64_t presents) {
    while (presents_ < presents && chunk_ < segment_.chunks.size()) {
        const DrawingChunk& chunk = *segment_.chunks[chunk_];
        while (command_ < chunk.size) {
            const DrawingCommand& command = chunk.commands[command_++];
            if (command.kind == DrawingCommand::Kind::present) {
                if (++presents_ == presents) return;
            } else {
                draw_again(command, chunk, picture_);
                picture_.touch();
            }
        }
        ++chunk_;
        command_ = 0;
    }
}

}  // namespace vga
