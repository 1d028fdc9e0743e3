// PNG output of a recording: every frame in the range as DIR/00001.png ...,
// or one picture, the one current at the start of the range. Each file is
// the 4-bit palette PNG of --snapshots and appears only when whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "display/frame_range.hpp"
#include "display/worker_queue.hpp"
#include "record/frame_sink.hpp"

namespace vga {

// The name of the n-th frame (from 1): 00001.png.
std::string frame_file_name(std::uint64_t number);

// Writes the frames on several threads: compressing a PNG takes longer than
// drawing a frame.
class PngFrames final : public FrameSink {
public:
    // Creates `directory` when missing; throws OutputError.
    PngFrames(std::filesystem::path directory, FrameRange range);
    ~PngFrames() override;
    PngFrames(const PngFrames&) = delete;
    PngFrames& operator=(const PngFrames&) = delete;

    void present(const Surface& surface, std::uint64_t time_ns) override;
    void finish(std::uint64_t end_ns) override;

private:
    struct Job {
        std::unique_ptr<Surface> picture;
        std::filesystem::path path;
    };

    std::filesystem::path directory_;
    FrameRange range_;
    std::uint64_t written_ = 0;
    std::unique_ptr<WorkerQueue<Job>> jobs_;
};

class PngPicture final : public FrameSink {
public:
    PngPicture(std::filesystem::path path, std::uint64_t at_ns);
    void present(const Surface& surface, std::uint64_t time_ns) override;
    void finish(std::uint64_t end_ns) override;

private:
    std::filesystem::path path_;
    std::uint64_t at_ns_;
    Surface picture_;
    bool holding_ = false;
};

}  // namespace vga
