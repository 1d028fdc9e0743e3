// What the page keeps of the player: the picture showing, as the PNG's
// parts the native writer gives it (the image data before compression, the
// palette, the header), and a clip, as the GIF frames the native writer
// plans for the same range (record/gif_frame_plan.hpp). The page's
// JavaScript only compresses and wraps what these give it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/frame_range.hpp"
#include "display/surface.hpp"
#include "player/frame_cursor.hpp"
#include "player/path_frames.hpp"
#include "record/gif_frame_plan.hpp"

namespace vga {

// The picture's PNG before compression: IHDR's fields (640 x 480, 4-bit
// palette, no interlace), PLTE's 16 colours, and the rows as libpng hands
// them to zlib (a filter byte of none, then two pixels a byte, the left one
// high).
struct PngParts {
    std::array<std::uint8_t, 13> header{};
    std::array<std::uint8_t, 48> palette{};
    std::vector<std::uint8_t> rows;
};
PngParts png_parts(const Surface& surface);

// A clip of the path between `range`'s ends, played frame by frame from the
// path's produced frames as a recording of the range receives them.
class PageClip final : private GifFrameWriter {
public:
    PageClip(const PathFrames& frames, FrameRange range, std::uint64_t end_ns);

    enum class Step { frame, waiting, done, empty };
    // Goes on until a GIF frame is planned (`frame`, in front()), the next
    // present is not produced yet (`waiting`: wanted() names it), or the
    // clip has ended (`done`; `empty` when no frame lay in the range).
    Step step();
    const GifFrame& front() const { return ready_.front(); }
    void pop() { ready_.erase(ready_.begin()); }
    std::uint64_t wanted() const { return next_; }
    // How far the clip has come, 0 to 1.
    double share() const;

private:
    void write(GifFrame frame) override { ready_.push_back(std::move(frame)); }

    FrameRange range_;
    std::uint64_t end_ns_;
    FrameCursor cursor_;
    std::uint64_t first_, last_;  // the presents of the range
    std::uint64_t next_;          // the next present to hand over (the lead-in first)
    bool finished_ = false, empty_ = false;
    std::vector<GifFrame> ready_;  // planned, not yet handed out; a few at most
    GifFramePlan plan_;
};

}  // namespace vga
