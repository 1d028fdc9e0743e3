#include "record/png_frames.hpp"

#include <algorithm>
#include <cstdio>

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
    most_jobs_ = 2 * threads;
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

PngFrames::~PngFrames() {
    // Unwinding from an error: the frames still queued are not written.
    {
        std::lock_guard lock(mutex_);
        jobs_.clear();
    }
    stop_workers();
}

void PngFrames::stop_workers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

void PngFrames::work() {
    for (;;) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        changed_.notify_all();
        try {
            write_snapshot(job.picture, job.path);
        } catch (...) {
            std::lock_guard failed(mutex_);
            if (!failure_) failure_ = std::current_exception();
        }
    }
}

void PngFrames::rethrow_failure() {
    std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
}

void PngFrames::present(const Surface& surface, std::uint64_t time_ns) {
    if (!range_.contains(time_ns)) return;
    rethrow_failure();
    Job job{surface, directory_ / frame_file_name(++written_)};
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.size() < most_jobs_ || failure_; });
    jobs_.push_back(std::move(job));
    lock.unlock();
    changed_.notify_all();
}

void PngFrames::finish(std::uint64_t) {
    stop_workers();
    rethrow_failure();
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
