// An animated GIF through GIFLIB with the 16-colour palette, of the frames
// that record/gif_frame_plan.hpp plans.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <vector>

#include "display/frame_range.hpp"
#include "output/output_file.hpp"
#include "record/frame_sink.hpp"
#include "record/gif_frame_plan.hpp"

struct GifFileType;

namespace vga {

class GifEncoder final : public FrameSink, private GifFrameWriter {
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

    std::uint64_t frames_written() const { return plan_.frames_written(); }

private:
    // Compresses the frame on a thread of its own (frames are independent
    // LZW streams) and writes the oldest compressed frames in order.
    void write(GifFrame frame) override;
    void write_compressed(std::vector<std::uint8_t> bytes);
    [[noreturn]] void fail();

    OutputFile output_;
    int scale_;
    GifFileType* gif_ = nullptr;
    GifFramePlan plan_;
    std::deque<std::future<std::vector<std::uint8_t>>> compressing_;
};

}  // namespace vga
