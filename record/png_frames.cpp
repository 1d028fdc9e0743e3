#include "record/png_frames.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "output/output_file.hpp"
#include "output/palette_png.hpp"

namespace vga {

std::string frame_file_name(std::uint64_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "%05llu.png", static_cast<unsigned long long>(number));
    return name;
}

PngFrames::PngFrames(std::filesystem::path directory, FrameRange range)
    : directory_(std::move(directory)), range_(range) {
    std::filesystem::path named = directory_;
    if (named.filename().empty()) named = named.parent_path();  // "DIR/"
    check_output_folder(named);
    std::error_code error;
    std::filesystem::create_directory(named, error);
    if (error) throw OutputError(cannot_write(directory_, error.value()));
    check_output_folder(directory_ / frame_file_name(1));
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    jobs_ = std::make_unique<WorkerQueue<Job>>(
        threads, WorkerQueueLimits{.most_waiting = 2 * threads, .reuse_jobs = true},
        [](unsigned) { return [](Job& job) { write_snapshot(*job.picture, job.path); }; });
}

// Unwinding from an error: the frames still queued are not written.
PngFrames::~PngFrames() = default;

void PngFrames::present(const Surface& surface, std::uint64_t time_ns) {
    if (!range_.contains(time_ns)) return;
    jobs_->push_with([&](Job& job) {
        if (job.picture) {
            *job.picture = surface;
        } else {
            job.picture = std::make_unique<Surface>(surface);
        }
        job.path = directory_ / frame_file_name(++written_);
    });
}

void PngFrames::finish(std::uint64_t) {
    jobs_->finish();
    if (written_ == 0) throw OutputError("no frame lies in the range of --from and --to; nothing written");
}

PngPicture::PngPicture(std::filesystem::path path, std::uint64_t at_ns) : path_(std::move(path)), at_ns_(at_ns) {
    check_output_folder(path_);
}

void PngPicture::present(const Surface& surface, std::uint64_t time_ns) {
    if (holding_ && time_ns > at_ns_) return;
    picture_ = surface;
    holding_ = true;
}

void PngPicture::finish(std::uint64_t end_ns) {
    if (!holding_ || at_ns_ > end_ns) throw OutputError("--from lies after the end of the run; nothing written");
    write_snapshot(picture_, path_);
}

}  // namespace vga
