// PNG output of a recording: every frame in the range as DIR/00001.png ...,
// or one picture, the one current at the start of the range. Each file is
// the 4-bit palette PNG of --snapshots and appears only when whole.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "display/frame_range.hpp"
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
        Surface picture;
        std::filesystem::path path;
    };
    void work();
    void stop_workers();
    void rethrow_failure();

    std::filesystem::path directory_;
    FrameRange range_;
    std::uint64_t written_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::size_t most_jobs_;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> workers_;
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
