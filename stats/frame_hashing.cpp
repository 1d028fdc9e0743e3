#include "stats/frame_hashing.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "display/drawing_log.hpp"
#include "workers/worker_queue.hpp"
#include "stats/digest.hpp"
#include "stats/drawing_log_readers.hpp"
#include "workers/usable_cores.hpp"

namespace vga {

// A copy of one frame, aligned for whole-line stores. Attributes are 0..15,
// so two pixels fit in a byte: a packed copy writes half the bytes, which
// is what the copying thread pays for; the worker unpacks it.
struct alignas(64) Pixels {
    std::array<std::uint8_t, screen_pixels> bytes;
    bool packed = false;
};

namespace {

// Where a worker unpacks a packed frame, a piece at a time.
constexpr std::size_t unpack_piece = 10240;
using UnpackRoom = std::array<std::uint8_t, unpack_piece>;

// Copies a frame for a worker on another core to read. Streaming stores send
// it to memory without first reading the lines it overwrites into this
// core's cache, where they would push out the surface being drawn on.
void copy_frame(Pixels& to, const std::uint8_t* from) {
#if defined(__SSE2__)
    static_assert(screen_pixels % 32 == 0);
    auto* target = reinterpret_cast<__m128i*>(to.bytes.data());
    const auto* source = reinterpret_cast<const __m128i*>(from);
    const __m128i low_nibble = _mm_set1_epi16(0x000F);
    __m128i seen = _mm_setzero_si128();
    for (std::size_t i = 0; i < screen_pixels / 32; ++i) {
        // Each 16-bit lane holds pixels p0 (low byte) and p1: the lane
        // becomes p0 | p1 << 4, which packs back into one byte.
        const __m128i a = _mm_loadu_si128(source + 2 * i);
        const __m128i b = _mm_loadu_si128(source + 2 * i + 1);
        seen = _mm_or_si128(seen, _mm_or_si128(a, b));
        const __m128i pairs_a = _mm_or_si128(_mm_and_si128(a, low_nibble), _mm_srli_epi16(a, 4));
        const __m128i pairs_b = _mm_or_si128(_mm_and_si128(b, low_nibble), _mm_srli_epi16(b, 4));
        _mm_stream_si128(target + i, _mm_packus_epi16(pairs_a, pairs_b));
    }
    _mm_sfence();  // the copy is complete before the job is handed over
    // A byte above 15 would not survive packing: copy such a frame whole.
    const bool fits =
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(seen, _mm_set1_epi8(-16)), _mm_setzero_si128())) == 0xFFFF;
    to.packed = fits;
    if (fits) return;
#endif
    std::memcpy(to.bytes.data(), from, screen_pixels);
    to.packed = false;
}

// Packed pixels unpacked, `count` of them (a multiple of 32).
void unpack(const std::uint8_t* from, std::uint8_t* to, std::size_t count) {
#if defined(__SSE2__)
    const auto* source = reinterpret_cast<const __m128i*>(from);
    auto* target = reinterpret_cast<__m128i*>(to);
    const __m128i low_nibbles = _mm_set1_epi8(0x0F);
    for (std::size_t i = 0; i < count / 32; ++i) {
        const __m128i pairs = _mm_load_si128(source + i);
        const __m128i first = _mm_and_si128(pairs, low_nibbles);
        const __m128i second = _mm_and_si128(_mm_srli_epi16(pairs, 4), low_nibbles);
        _mm_storeu_si128(target + 2 * i, _mm_unpacklo_epi8(first, second));
        _mm_storeu_si128(target + 2 * i + 1, _mm_unpackhi_epi8(first, second));
    }
#else
    for (std::size_t i = 0; i < count / 2; ++i) {
        to[2 * i] = from[i] & 0x0F;
        to[2 * i + 1] = static_cast<std::uint8_t>(from[i] >> 4);
    }
#endif
}

// Adds the frame's bytes to `digest`. A packed copy is unpacked a piece at a
// time into `room`, small enough to stay in the core's first cache while it
// is hashed: a whole unpacked frame would overflow the second, and what it
// pushed out would push the playing thread's data out of the shared cache.
void add_frame(DigestContext& digest, const Pixels& copy, UnpackRoom& room) {
    if (!copy.packed) {
        digest.add(copy.bytes.data(), screen_pixels);
        return;
    }
    static_assert(screen_pixels % unpack_piece == 0 && unpack_piece % 64 == 0);
    for (std::size_t start = 0; start < screen_pixels; start += unpack_piece) {
        unpack(copy.bytes.data() + start / 2, room.data(), unpack_piece);
        digest.add(room.data(), unpack_piece);
    }
}

// Whether two copies hold the same frame.
bool same_frame(const Pixels& a, const Pixels& b) {
    if (a.packed != b.packed) return false;  // packed or not by content: frames of both kinds differ
    const std::size_t size = a.packed ? screen_pixels / 2 : screen_pixels;
    return std::memcmp(a.bytes.data(), b.bytes.data(), size) == 0;
}

// The threads beside the one that plays the demo: one or two that replay its
// drawing and copy the frames, and the workers that hash them, together as
// many as the other cores. VGADEMO_HASH_THREADS=N sets how many workers; 0
// copies and hashes on the playing thread, with no thread beside it, which
// is what an emulator wants: qemu-user runs the threads' atomic operations
// one thread at a time, and a run that hands every frame over takes ten
// times as long there.
struct HashingThreads {
    unsigned workers;
    unsigned replayers;
};

HashingThreads hashing_threads() {
    // A second replayer halves the copying where a scene presents a new
    // frame every few microseconds; it pays where four workers or more
    // hash what it copies.
    if (const char* asked = std::getenv("VGADEMO_HASH_THREADS"); asked && *asked) {
        char* end = nullptr;
        const unsigned long count = std::strtoul(asked, &end, 10);
        if (*end == '\0') {
            const auto workers = static_cast<unsigned>(std::min(count, 16ul));
            return {workers, workers == 0 ? 0u : workers >= 4 ? 2u : 1u};
        }
    }
    const unsigned cores = usable_cores();
    const unsigned replayers = cores >= 8 ? 2 : 1;
    return {std::clamp(cores > replayers + 1 ? cores - replayers - 1 : 1u, 1u, 16u), replayers};
}

// Waking a worker is a system call, dearer than copying a frame: a few jobs
// wait for one wake-up, and a worker once woken takes jobs until none is left.
constexpr std::size_t jobs_per_wake = 3;

}  // namespace

struct FrameHashing::Threads {
    struct HashJob {
        std::size_t copy = 0;  // the frame's place among the copied frames
        std::shared_ptr<const Pixels> pixels;
        std::shared_ptr<const Pixels> previous;  // the copied frame before it, if any
    };
    struct HashResult {
        std::size_t copy;
        bool same_as_previous;
        Sha256 digest;
    };

    // A thread that draws the log again on a surface of its own.
    // Made in place on the heap: its replica of the surface is too big for
    // a small stack, even for a moment.
    struct Replayer {
        Replayer(std::size_t place, std::size_t turns, const Surface& from)
            : reader(place), replay(place, turns, from) {}
        std::size_t reader = 0;  // its place among the log's readers
        TurnReplay replay;
        std::thread thread;
    };

    explicit Threads(DisplaySession& display);
    ~Threads();
    // Ends the replaying threads that run and joins them.
    void stop_replaying();
    void add(const Present& present);
    std::vector<std::string> digests();

    void copy_and_submit(const Surface& surface, std::size_t copy, std::shared_ptr<const Pixels>& last);
    void replay(Replayer& replayer);
    // The first failure of a replaying thread; the others stop.
    void keep_replay_failure(std::exception_ptr failure);
    // The replayers' reading and their waits for buffers end (from any thread).
    void stop_reading();
    std::shared_ptr<Pixels> take_buffer();
    void give_back(Pixels* buffer);
    static HashResult hash(const HashJob& job, UnpackRoom& room, DigestContext& digest);

    DisplaySession& display_;

    // The playing thread's: per frame presented, whether it repeats the
    // frame before.
    std::vector<bool> repeated_;
    std::size_t copies_ = 0;
    // With no workers: the last frame copied, where it is unpacked and
    // hashed, and the results.
    std::shared_ptr<const Pixels> last_;
    std::unique_ptr<UnpackRoom> room_;
    std::unique_ptr<DigestContext> digest_;
    std::vector<HashResult> results_;

    // The copy buffers: a run that plays faster than its frames hash holds
    // a bounded memory.
    std::mutex buffers_mutex_;
    std::condition_variable buffer_free_;
    std::vector<std::unique_ptr<Pixels>> free_;
    std::size_t buffers_ = 0;
    std::size_t buffer_limit_ = 0;
    bool replay_stopping_ = false;

    // The workers, each with its own results, and their jobs.
    std::vector<std::vector<HashResult>> worker_results_;
    std::unique_ptr<WorkerQueue<HashJob>> jobs_;

    // The replaying threads, with the log they read.
    std::unique_ptr<DrawingLogReaders> readers_;
    std::unique_ptr<DrawingLog> log_;
    std::vector<std::unique_ptr<Replayer>> replayers_;
    std::mutex replay_failure_mutex_;
    std::exception_ptr replay_failure_;
};

FrameHashing::Threads::Threads(DisplaySession& display) : display_(display) {
    const auto [workers, replaying] = hashing_threads();
    buffer_limit_ = 2 * workers + 2;
    // Room for every buffer up front: giving one back allocates nothing.
    free_.reserve(buffer_limit_);
    if (workers == 0) {
        room_ = std::make_unique<UnpackRoom>();
        digest_ = std::make_unique<DigestContext>();
        return;
    }
    worker_results_.resize(workers);
    // Every waiting job holds a buffer of its own, so the buffers bound the
    // queue before its own limit does.
    jobs_ = std::make_unique<WorkerQueue<HashJob>>(
        workers, WorkerQueueLimits{.most_waiting = buffer_limit_, .jobs_per_wake = jobs_per_wake}, [this](unsigned i) {
            return [results = &worker_results_[i], room = std::make_unique<UnpackRoom>(),
                    digest = std::make_unique<DigestContext>()](HashJob& job) {
                results->push_back(hash(job, *room, *digest));
            };
        });
    readers_ = std::make_unique<DrawingLogReaders>(replaying);
    log_ = std::make_unique<DrawingLog>(*readers_);
    for (unsigned reader = 0; reader < replaying; ++reader) {
        // Each replica starts as the display is now and follows its drawing.
        replayers_.push_back(std::make_unique<Replayer>(reader, replaying, display.surface()));
    }
    try {
        for (auto& replayer : replayers_)
            replayer->thread = std::thread([this, &own = *replayer] {
                // What fails here (a copy buffer beyond a limit on memory,
                // say) ends the replaying and waits in digests(); thrown out
                // of the thread it would end the program.
                try {
                    replay(own);
                } catch (...) {
                    keep_replay_failure(std::current_exception());
                }
            });
    } catch (...) {
        // A thread that cannot be started (a limit on threads or memory):
        // those started end before the error goes on.
        stop_replaying();
        throw;
    }
    display_.log_drawing(log_.get());
}

void FrameHashing::Threads::keep_replay_failure(std::exception_ptr failure) {
    {
        const std::lock_guard lock(replay_failure_mutex_);
        if (!replay_failure_) replay_failure_ = std::move(failure);
    }
    // The writer no longer waits for readers that have left, nor the other
    // replayers for buffers.
    stop_reading();
}

void FrameHashing::Threads::stop_reading() {
    {
        const std::lock_guard lock(buffers_mutex_);
        replay_stopping_ = true;
    }
    buffer_free_.notify_all();
    readers_->stop();
}

void FrameHashing::Threads::stop_replaying() {
    display_.log_drawing(nullptr);
    stop_reading();
    for (auto& replayer : replayers_)
        if (replayer->thread.joinable()) replayer->thread.join();
}

FrameHashing::Threads::~Threads() {
    if (log_) stop_replaying();
    jobs_.reset();
    last_.reset();  // back to the pool while the pool is still there
}

void FrameHashing::Threads::add(const Present& present) {
    // The replayers take the same frames from the present markers of the log.
    if (present.repeat) {
        repeated_.push_back(true);
        return;
    }
    repeated_.push_back(false);
    const std::size_t copy = copies_++;
    if (log_) return;
    copy_and_submit(present.surface, copy, last_);
}

// The frame on `surface` copied, after `last`, and hashed: by a worker, or
// here when there are none.
void FrameHashing::Threads::copy_and_submit(const Surface& surface, std::size_t copy,
                                            std::shared_ptr<const Pixels>& last) {
    std::shared_ptr<Pixels> pixels = take_buffer();
    if (!pixels) return;  // stopping
    copy_frame(*pixels, surface.data());
    HashJob job{copy, pixels, std::move(last)};
    last = std::move(pixels);
    if (!jobs_) {
        results_.push_back(hash(job, *room_, *digest_));
        return;
    }
    try {
        jobs_->push(std::move(job));
    } catch (...) {
        // The queue keeps the failure for digests(); the replay goes on
        // reading the log, so that the playing thread is not held up.
    }
}

// Draws the log again on the replayer's surface, and copies the frames of
// its turns: runs of a few presents, so that most frames are compared with
// the frame before. A command hidden before the replayer's next frame (by a
// cleared screen, say) is not drawn at all: the other replayers copy the
// frames it showed in.
void FrameHashing::Threads::replay(Replayer& replayer) {
    const std::size_t replaying = replayers_.size();
    std::shared_ptr<const Pixels> last;
    while (const std::shared_ptr<const DrawingChunk> chunk = readers_->next(replayer.reader)) {
        replayer.replay.start(*chunk);
        std::size_t copy = 0;
        while (replayer.replay.next_frame(copy)) {
            if (replaying > 1 && copy % presents_per_turn == 0) last.reset();  // the frame before was another's
            copy_and_submit(replayer.replay.surface(), copy, last);
        }
    }
}

std::vector<std::string> FrameHashing::Threads::digests() {
    if (log_) {
        display_.log_drawing(nullptr);
        log_->close();
        for (auto& replayer : replayers_) replayer->thread.join();
        if (replay_failure_) std::rethrow_exception(replay_failure_);
    }
    if (jobs_) jobs_->finish();

    std::vector<HashResult> copied(copies_);
    for (const HashResult& result : results_) copied[result.copy] = result;
    for (const std::vector<HashResult>& results : worker_results_)
        for (const HashResult& result : results) copied[result.copy] = result;
    for (std::size_t copy = 1; copy < copied.size(); ++copy)
        if (copied[copy].same_as_previous) copied[copy].digest = copied[copy - 1].digest;
    std::vector<std::string> in_order;
    in_order.reserve(repeated_.size());
    std::size_t copy = 0;
    for (const bool repeated : repeated_) in_order.push_back(repeated ? in_order.back() : hex(copied[copy++].digest));
    return in_order;
}

// A copy buffer from the pool; waits while all of them are in use. Gives
// none once the replay is stopping.
std::shared_ptr<Pixels> FrameHashing::Threads::take_buffer() {
    Pixels* buffer;
    {
        std::unique_lock lock(buffers_mutex_);
        if (free_.empty() && buffers_ >= buffer_limit_) {
            // Every buffer is in a job: none may wait for a wake-up now.
            lock.unlock();
            if (jobs_) jobs_->wake();
            lock.lock();
        }
        buffer_free_.wait(lock, [this] { return !free_.empty() || buffers_ < buffer_limit_ || replay_stopping_; });
        if (replay_stopping_) return nullptr;
        if (!free_.empty()) {
            buffer = free_.back().release();
            free_.pop_back();
        } else {
            buffer = new Pixels;
            ++buffers_;
        }
    }
    // Out of the lock: a shared pointer that cannot be made (a limit on
    // memory) hands the buffer back at once, which takes the lock.
    return {buffer, [this](Pixels* returned) { give_back(returned); }};
}

void FrameHashing::Threads::give_back(Pixels* buffer) {
    {
        const std::lock_guard lock(buffers_mutex_);
        free_.emplace_back(buffer);
    }
    buffer_free_.notify_one();
}

// The job's digest, or the mark that its frame equals the one before.
FrameHashing::Threads::HashResult FrameHashing::Threads::hash(const HashJob& job, UnpackRoom& room, DigestContext& digest) {
    if (job.previous && same_frame(*job.previous, *job.pixels)) return {job.copy, true, {}};
    add_frame(digest, *job.pixels, room);
    return {job.copy, false, digest.finish_bytes()};
}

FrameHashing::FrameHashing(DisplaySession& display) : threads_(std::make_unique<Threads>(display)) {}
FrameHashing::~FrameHashing() = default;
void FrameHashing::add(const Present& present) { threads_->add(present); }
std::size_t FrameHashing::frames() const { return threads_->repeated_.size(); }
std::vector<std::string> FrameHashing::digests() { return threads_->digests(); }

}  // namespace vga
