/*
 * Records presents as PNG files, either each one as a numbered file in a folder or a single
 * picture chosen by time. For the folder, the caller's thread copies and numbers each picture and
 * a bounded queue of workers writes it; the folder is committed only after the queue has finished
 * without an error. The single picture is held in memory and written at finish.
 */
#include "record/png_frames.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "output/output_file.hpp"
#include "output/palette_png.hpp"
#include "record/record_format.hpp"
#include "workers/usable_cores.hpp"

namespace vga {

std::string frame_file_name(std::uint64_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "%05llu.png", static_cast<unsigned long long>(number));
    return name;
}

PngFrames::PngFrames(std::filesystem::path directory)
    : directory_(std::move(directory)), folder_(directory_, is_frame_file_name) {
    // Twice as many jobs may wait as there are threads: 4 cores give 4 threads and 8 waiting
    // pictures, 40 cores give 16 and 32.
    const unsigned threads = std::clamp(usable_cores(), 1u, 16u);
    jobs_ = std::make_unique<WorkerQueue<Job>>(
        threads, WorkerQueueLimits{.most_waiting = 2 * threads, .reuse_jobs = true}, [this](unsigned) {
            return [this](Job& job) {
                try {
                    write_snapshot(*job.picture, folder_.temporary_path() / frame_file_name(job.number));
                } catch (const OutputError& error) {
                    const std::lock_guard lock(lost_mutex_);
                    // Workers may fail out of order: if frame 12 is lost and then frame 9, 9
                    // replaces it. Numbers start at 1, so 0 means that none was lost.
                    if (first_lost_ == 0 || job.number < first_lost_) {
                        first_lost_ = job.number;
                        lost_reason_ = error.reason() != 0 ? error.reason() : EIO;
                    }
                    throw;
                }
            };
        });
}

// Unwinding from an error: the frames still queued are not written, and
// the hidden folder goes with what was.
PngFrames::~PngFrames() = default;

void PngFrames::present(const Surface& surface, std::uint64_t) {
    try {
        jobs_->push_with([&](Job& job) {
            // A reused job still has its Surface, which is overwritten instead of allocated anew.
            if (job.picture) {
                *job.picture = surface;
            } else {
                job.picture = std::make_unique<Surface>(surface);
            }
            job.number = ++written_;
        });
    } catch (const OutputError&) {
        throw_first_lost();
    }
}

void PngFrames::throw_first_lost() {
    // The frames being written end first, so that the message names the
    // lowest of them that was lost, under its own name: the folder is not
    // written at all.
    try {
        jobs_->finish();
    } catch (const OutputError&) {
    }
    const std::lock_guard lock(lost_mutex_);
    throw OutputError(cannot_write(directory_ / frame_file_name(first_lost_), lost_reason_), lost_reason_);
}

void PngFrames::finish(std::uint64_t) {
    try {
        jobs_->finish();
    } catch (const OutputError&) {
        throw_first_lost();
    }
    if (written_ == 0) throw OutputError("no frame lies in the range of --from and --to; nothing written");
    folder_.commit();
}

PngPicture::PngPicture(std::filesystem::path path, std::uint64_t at_ns) : path_(std::move(path)), at_ns_(at_ns) {
    check_output_folder(path_);
}

void PngPicture::present(const Surface& surface, std::uint64_t time_ns) {
    // Keeps the last present at or before at_ns_, or the first one after it when none came
    // earlier. With at_ns_ at 100, presents at 40, 90 and 130 leave 90; presents at 130 and 150
    // leave 130. This relies on times that do not go backwards.
    if (holding_ && time_ns > at_ns_) return;
    picture_ = surface;
    held_ns_ = time_ns;
    holding_ = true;
}

void PngPicture::finish(std::uint64_t end_ns) {
    if (!holding_ || at_ns_ > end_ns) throw OutputError("--from lies after the end of the run; nothing written");
    write_snapshot(picture_, path_);
}

}  // namespace vga
