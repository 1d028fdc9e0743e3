// An animated GIF through GIFLIB with the 16-colour palette. Browsers
// stretch any delay below 2/100 s, so the GIF shows the picture current at
// each 1/50 s of virtual time; a run of equal pictures is one frame with a
// longer delay, and each frame stores only the rectangle that changed.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <vector>

#include "display/frame_range.hpp"
#include "output/output_file.hpp"
#include "record/frame_sink.hpp"

struct GifFileType;

namespace vga {

// The delay of a GIF frame that starts at `start_ns` and ends at `end_ns`
// (both from the start of the GIF), in hundredths of a second: the rounded
// end less the rounded start, so that the running total never drifts more
// than half a hundredth from the virtual clock.
int gif_delay(std::uint64_t start_ns, std::uint64_t end_ns);

// The picture of a step is the last present of the range at or before the
// step's time (the range's first present when none of it came before).
inline constexpr std::uint64_t gif_step_ns = 20'000'000;

class GifEncoder final : public FrameSink {
public:
    GifEncoder(const std::filesystem::path& path, int scale, FrameRange range);
    ~GifEncoder() override;
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    void present(const Surface& surface, std::uint64_t time_ns) override;
    // Kept apart from the presents: shown only when none falls in the range.
    // The range's first present stands for the time before it, so a GIF of a
    // scene starts on the scene's first frame, as a video of it does, and
    // not on the picture the scene before it left.
    void lead_in(const Surface& surface, std::uint64_t time_ns) override;
    void finish(std::uint64_t end_ns) override;

    std::uint64_t frames_written() const { return frames_written_; }

private:
    struct Frame {
        std::vector<std::uint8_t> pixels;
        std::uint64_t start_ns = 0, end_ns = 0;  // from the start of the GIF
        bool used = false;
    };

    // Takes every step before `until_ns` (virtual time) with the held picture.
    void take_steps_before(std::uint64_t until_ns);
    // Compresses the frame on a thread of its own (frames are independent
    // LZW streams) and writes the oldest compressed frames in order.
    void write(const Frame& frame);
    void write_compressed(std::vector<std::uint8_t> bytes);
    [[noreturn]] void fail();

    OutputFile output_;
    int scale_;
    FrameRange range_;
    GifFileType* gif_ = nullptr;
    std::vector<std::uint8_t> held_;  // the last present seen in the range
    bool holding_ = false;
    std::vector<std::uint8_t> lead_;  // the last present before the range
    bool leading_ = false;
    std::uint64_t next_step_ = 0;  // index of the next step to take
    // The frame whose end is known but not yet written (kept back so that a
    // last frame too short to show can be merged into it), and the frame
    // still growing.
    Frame ready_;
    Frame growing_;
    std::vector<std::uint8_t> shown_;  // what a decoder shows after the frames written
    std::uint64_t frames_written_ = 0;
    std::deque<std::future<std::vector<std::uint8_t>>> compressing_;
};

}  // namespace vga
