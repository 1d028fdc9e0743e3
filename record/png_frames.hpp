// PNG output of a recording: every frame in the range as DIR/00001.png ...,
// or one picture, the one current at the start of the range. Each file is
// the 4-bit palette PNG of --snapshots; the folder of frames, like the one
// picture, appears only when whole.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

#include "workers/worker_queue.hpp"
#include "output/output_folder.hpp"
#include "record/frame_sink.hpp"

namespace vga {

// The name of the n-th frame (from 1): 00001.png.
std::string frame_file_name(std::uint64_t number);

// Writes the frames on several threads: compressing a PNG takes longer than
// drawing a frame.
class PngFrames final : public FrameSink {
public:
    // Makes the hidden folder beside `directory`; throws OutputRefused when
    // `directory` holds anything but the frames of an earlier recording,
    // OutputError when it cannot be written.
    explicit PngFrames(std::filesystem::path directory);
    ~PngFrames() override;
    PngFrames(const PngFrames&) = delete;
    PngFrames& operator=(const PngFrames&) = delete;

    void present(const Surface& surface, std::uint64_t time_ns) override;
    void finish(std::uint64_t end_ns) override;

private:
    struct Job {
        std::unique_ptr<Surface> picture;
        std::uint64_t number = 0;
    };
    // Ends the work and throws the error of the lowest frame that was lost.
    [[noreturn]] void throw_first_lost();

    std::filesystem::path directory_;
    OutputFolder folder_;
    std::uint64_t written_ = 0;
    // The lowest frame lost and why, noted by the workers.
    std::mutex lost_mutex_;
    std::uint64_t first_lost_ = 0;
    int lost_reason_ = 0;
    std::unique_ptr<WorkerQueue<Job>> jobs_;  // last: its workers end before the rest goes
};

class PngPicture final : public FrameSink {
public:
    PngPicture(std::filesystem::path path, std::uint64_t at_ns);
    void present(const Surface& surface, std::uint64_t time_ns) override;
    void lead_in(const Surface& surface, std::uint64_t time_ns) override { present(surface, time_ns); }
    void finish(std::uint64_t end_ns) override;
    // The time asked for, where the picture is current; the first present's
    // when it comes later.
    std::optional<std::uint64_t> picture_time_ns() const override { return std::max(at_ns_, held_ns_); }

private:
    std::filesystem::path path_;
    std::uint64_t at_ns_;
    std::uint64_t held_ns_ = 0;
    Surface picture_;
    bool holding_ = false;
};

}  // namespace vga
