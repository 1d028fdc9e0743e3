// Which frames an animated GIF of a range holds, and what each stores: the
// GIF shows the picture current at each 1/50 s of virtual time (browsers
// stretch any delay below 2/100 s), a run of equal pictures is one frame
// with a longer delay, and each frame after the first stores only the
// rectangle that changed. The native GIF writer and the page's clip both
// plan their frames here, so the two GIFs show the same frames.
#pragma once

#include <cstdint>
#include <vector>

#include "display/frame_range.hpp"
#include "display/surface.hpp"

namespace vga {

// The delay of a GIF frame that starts at `start_ns` and ends at `end_ns`
// (both from the start of the GIF), in hundredths of a second: the rounded
// end less the rounded start, so that the running total never drifts more
// than half a hundredth from the virtual clock.
int gif_delay(std::uint64_t start_ns, std::uint64_t end_ns);

// The picture of a step is the last present of the range at or before the
// step's time (the range's first present when none of it came before).
inline constexpr std::uint64_t gif_step_ns = 20'000'000;

// One frame as the GIF stores it, unscaled: the attributes of its
// rectangle, row-major, and how long it shows.
struct GifFrame {
    std::vector<std::uint8_t> pixels;
    int left = 0, top = 0, width = 0, height = 0;
    int delay = 0;  // hundredths of a second
};

// Takes each frame once its length is known, in order.
class GifFrameWriter {
public:
    virtual void write(GifFrame frame) = 0;

protected:
    ~GifFrameWriter() = default;
};

class GifFramePlan {
public:
    GifFramePlan(FrameRange range, GifFrameWriter& writer);

    // A present in the range (`attributes`: the whole screen's).
    void present(const std::uint8_t* attributes, std::uint64_t time_ns);
    // A present before the range: shown only when none falls in it. The
    // range's first present stands for the time before it, so a GIF of a
    // scene starts on the scene's first frame, as a video of it does, and
    // not on the picture the scene before it left.
    void lead_in(const std::uint8_t* attributes);
    // The run ended at `end_ns`: writes the frames left. False when no
    // frame lies in the range.
    bool finish(std::uint64_t end_ns);

    std::uint64_t frames_written() const { return frames_written_; }

private:
    struct Held {
        std::vector<std::uint8_t> pixels;
        std::uint64_t start_ns = 0, end_ns = 0;  // from the start of the GIF
        bool used = false;
    };
    // Takes every step before `until_ns` (virtual time) with the held picture.
    void take_steps_before(std::uint64_t until_ns);
    void write(const Held& frame);

    FrameRange range_;
    GifFrameWriter& writer_;
    std::vector<std::uint8_t> held_;  // the last present seen in the range
    bool holding_ = false;
    std::vector<std::uint8_t> lead_;  // the last present before the range
    bool leading_ = false;
    std::uint64_t next_step_ = 0;  // index of the next step to take
    // The frame whose end is known but not yet written (kept back so that a
    // last frame too short to show can be merged into it), and the frame
    // still growing.
    Held ready_;
    Held growing_;
    std::vector<std::uint8_t> shown_;  // what a decoder shows after the frames written
    std::uint64_t frames_written_ = 0;
};

}  // namespace vga
