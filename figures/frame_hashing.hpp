// The SHA-256 of every presented frame, in the order presented, computed on
// threads beside the one that plays the demo.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "display/drawing_log.hpp"
#include "figures/digest.hpp"
#include "figures/drawing_log_readers.hpp"
#include "display/session.hpp"

namespace vga {

struct Pixels;

// Where a worker unpacks a packed frame, a piece at a time.
inline constexpr std::size_t unpack_piece = 10240;
using UnpackRoom = std::array<std::uint8_t, unpack_piece>;

// A frame whose surface version did not change since the frame before is
// that frame again and costs nothing. Every other frame is drawn again from
// the session's drawing log by a replaying thread, which copies it and hands
// it to a worker; the worker compares it with the frame before (when the same
// replaying thread copied that one too) and takes its digest when the bytes
// are the same, or hashes it. On a machine with cores to spare two replaying
// threads draw every frame and take turns at copying them. The digests are
// put in order once all are done. With no workers (VGADEMO_HASH_THREADS=0)
// the playing thread copies and hashes each frame itself.
class FrameHashing {
public:
    // Follows `display` from its present state; the display outlives this.
    explicit FrameHashing(DisplaySession& display);
    ~FrameHashing();
    FrameHashing(const FrameHashing&) = delete;
    FrameHashing& operator=(const FrameHashing&) = delete;

    // A frame presented now; `surface` is the display's.
    void add(const Surface& surface);
    std::size_t frames() const { return repeated_.size(); }
    // Waits for every frame and gives their digests in hex, in order.
    std::vector<std::string> digests();

private:
    struct Job {
        std::size_t copy = 0;  // the frame's place among the copied frames
        std::shared_ptr<const Pixels> pixels;
        std::shared_ptr<const Pixels> previous;  // the copied frame before it, if any
    };
    struct Result {
        std::size_t copy;
        bool same_as_previous;
        Sha256 digest;
    };

    // A thread that draws the log again on a surface of its own.
    struct Replayer {
        std::size_t reader = 0;  // its place among the log's readers
        Surface surface;
        std::thread thread;
    };

    void copy_and_submit(const Surface& surface, std::size_t copy, std::shared_ptr<const Pixels>& last);
    void replay(Replayer& replayer);
    void work();
    std::shared_ptr<Pixels> take_buffer();
    void give_back(Pixels* buffer);
    static Result hash(const Job& job, UnpackRoom& room, DigestContext& digest);

    DisplaySession& display_;

    // The playing thread's: per frame presented, whether its surface version
    // was that of the frame before.
    std::vector<bool> repeated_;
    std::uint64_t last_version_ = 0;
    std::size_t copies_ = 0;
    // With no workers: the last frame copied, and where it is unpacked and hashed.
    std::shared_ptr<const Pixels> last_;
    std::unique_ptr<UnpackRoom> room_;
    std::unique_ptr<DigestContext> digest_;

    // The replaying threads, with the log they read.
    std::unique_ptr<DrawingLogReaders> readers_;
    std::unique_ptr<DrawingLog> log_;
    std::vector<std::unique_ptr<Replayer>> replayers_;

    std::mutex mutex_;
    std::condition_variable job_ready_;
    std::condition_variable all_done_;
    std::condition_variable buffer_free_;
    std::deque<Job> jobs_;
    std::size_t pending_ = 0;
    std::vector<Result> results_;
    std::vector<std::unique_ptr<Pixels>> free_;
    std::size_t buffers_ = 0;
    std::size_t buffer_limit_ = 0;
    bool replay_stopping_ = false;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace vga
