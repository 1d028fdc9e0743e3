#include "display/stats.hpp"

#include <openssl/evp.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <string_view>
#include <sstream>
#include <stdexcept>

namespace vga {

namespace {

std::string hex(const unsigned char* bytes, unsigned size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (unsigned i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// SHA-256 as fetched once for the whole program: naming it by EVP_sha256()
// at every use has OpenSSL look it up again under a lock that all hashing
// threads share.
const EVP_MD* sha256() {
    static EVP_MD* const method = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (!method) throw std::runtime_error("SHA-256 is not available");
    return method;
}

// One digest after another, in a context that is set up once.
struct DigestContext {
    DigestContext() : context(EVP_MD_CTX_new()) {
        if (!context || EVP_DigestInit_ex(context, sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 is not available");
    }
    ~DigestContext() { EVP_MD_CTX_free(context); }
    DigestContext(const DigestContext&) = delete;
    DigestContext& operator=(const DigestContext&) = delete;

    void add(const void* data, std::size_t size) { EVP_DigestUpdate(context, data, size); }
    // The digest of what was added; the context starts again empty.
    std::array<unsigned char, 32> finish_bytes() {
        std::array<unsigned char, 32> digest{};
        unsigned size = 0;
        EVP_DigestFinal_ex(context, digest.data(), &size);
        EVP_DigestInit_ex(context, sha256(), nullptr);
        return digest;
    }
    std::string finish() {
        const std::array<unsigned char, 32> digest = finish_bytes();
        return hex(digest.data(), digest.size());
    }
    EVP_MD_CTX* context;
};

// A copy of one frame, aligned for whole-line stores. Attributes are 0..15,
// so two pixels fit in a byte: a packed copy writes half the bytes, which
// is what the playing thread pays for; the worker unpacks it.
struct alignas(64) Pixels {
    std::array<std::uint8_t, screen_pixels> bytes;
    bool packed = false;
};

// Copies a frame for a worker on another core to read. Streaming stores send
// it to memory without first reading the lines it overwrites into this
// core's cache, where they would push out the surface being drawn.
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

// The frame's bytes: the copy itself, or `room` holding it unpacked.
const std::uint8_t* frame_bytes(const Pixels& copy, std::array<std::uint8_t, screen_pixels>& room) {
    if (!copy.packed) return copy.bytes.data();
#if defined(__SSE2__)
    const auto* source = reinterpret_cast<const __m128i*>(copy.bytes.data());
    auto* target = reinterpret_cast<__m128i*>(room.data());
    const __m128i low_nibbles = _mm_set1_epi8(0x0F);
    for (std::size_t i = 0; i < screen_pixels / 32; ++i) {
        const __m128i pairs = _mm_load_si128(source + i);
        const __m128i first = _mm_and_si128(pairs, low_nibbles);
        const __m128i second = _mm_and_si128(_mm_srli_epi16(pairs, 4), low_nibbles);
        _mm_storeu_si128(target + 2 * i, _mm_unpacklo_epi8(first, second));
        _mm_storeu_si128(target + 2 * i + 1, _mm_unpackhi_epi8(first, second));
    }
    return room.data();
#endif
    for (std::size_t i = 0; i < screen_pixels / 2; ++i) {
        room[2 * i] = copy.bytes[i] & 0x0F;
        room[2 * i + 1] = static_cast<std::uint8_t>(copy.bytes[i] >> 4);
    }
    return room.data();
}

// Whether two copies hold the same frame.
bool same_frame(const Pixels& a, const Pixels& b) {
    if (a.packed != b.packed) return false;  // packed or not by content: frames of both kinds differ
    const std::size_t size = a.packed ? screen_pixels / 2 : screen_pixels;
    return std::memcmp(a.bytes.data(), b.bytes.data(), size) == 0;
}

// The threads that may hash beside the one that plays the demo.
// VGADEMO_HASH_THREADS=N sets how many; 0 hashes on the playing thread,
// which is what an emulator wants: qemu-user runs the threads' atomic
// operations one thread at a time, and a run that hands every frame over
// takes ten times as long there.
unsigned worker_count() {
    if (const char* asked = std::getenv("VGADEMO_HASH_THREADS"); asked && *asked) {
        char* end = nullptr;
        const unsigned long count = std::strtoul(asked, &end, 10);
        if (*end == '\0') return static_cast<unsigned>(std::min(count, 16ul));
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 16u);
}

}  // namespace

// The SHA-256 of every presented frame, in the order presented. A frame
// whose surface version did not change since the frame before is that frame
// again and is not copied; any other is copied and hashed on a worker, which
// first compares it with the frame before and takes that frame's digest when
// the bytes are the same. The digests are put in order once all are done.
class RunStatistics::FrameHashing {
public:
    FrameHashing() {
        const unsigned workers = worker_count();
        buffer_limit_ = 2 * workers + 2;
        for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
    }
    ~FrameHashing() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        job_ready_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        last_.reset();  // back to the pool while the pool is still there
    }
    FrameHashing(const FrameHashing&) = delete;
    FrameHashing& operator=(const FrameHashing&) = delete;

    void add(const Surface& surface) {
        Slot& slot = slots_.emplace_back();
        if (last_ && surface.version() == last_version_) {
            slot.same_as_previous = true;
            return;
        }
        std::shared_ptr<Pixels> pixels = take_buffer();
        copy_frame(*pixels, surface.data());
        if (workers_.empty()) {
            Job job{&slot, pixels, std::move(last_)};
            hash(job, *room_, *digest_);
            last_ = std::move(pixels);
            last_version_ = surface.version();
            return;
        }
        bool wake = false;
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back({&slot, pixels, std::move(last_)});
            ++pending_;
            wake = jobs_.size() >= jobs_per_wake;
        }
        // Waking a worker is a system call, dearer than copying a frame: a
        // few jobs wait for one wake-up, and a worker once woken takes jobs
        // until none is left.
        if (wake) job_ready_.notify_one();
        last_ = std::move(pixels);
        last_version_ = surface.version();
    }

    std::size_t frames() const { return slots_.size(); }

    // Waits for every frame and gives their digests in hex, in order.
    std::vector<std::string> digests() {
        job_ready_.notify_all();  // the jobs still waiting for a wake-up
        std::unique_lock lock(mutex_);
        all_done_.wait(lock, [this] { return pending_ == 0; });
        std::vector<std::string> in_order;
        in_order.reserve(slots_.size());
        for (const Slot& slot : slots_) {
            in_order.push_back(slot.same_as_previous && !in_order.empty() ? in_order.back()
                                                                          : hex(slot.digest.data(), 32));
        }
        return in_order;
    }

private:
    static constexpr std::size_t jobs_per_wake = 3;

    struct Slot {
        std::array<unsigned char, 32> digest{};
        bool same_as_previous = false;
    };
    struct Job {
        Slot* slot;
        std::shared_ptr<const Pixels> pixels;
        std::shared_ptr<const Pixels> previous;  // the frame before, when it was copied
    };

    // A copy buffer from the pool; waits while all of them are in use, so
    // a run that plays faster than its frames hash holds a bounded memory.
    std::shared_ptr<Pixels> take_buffer() {
        std::unique_lock lock(mutex_);
        if (free_.empty() && buffers_ >= buffer_limit_) {
            // Every buffer is in a job: none may wait for a wake-up now.
            lock.unlock();
            job_ready_.notify_all();
            lock.lock();
        }
        buffer_free_.wait(lock, [this] { return !free_.empty() || buffers_ < buffer_limit_; });
        Pixels* buffer;
        if (!free_.empty()) {
            buffer = free_.back().release();
            free_.pop_back();
        } else {
            buffer = new Pixels;
            ++buffers_;
        }
        return {buffer, [this](Pixels* returned) { give_back(returned); }};
    }

    void give_back(Pixels* buffer) {
        {
            const std::lock_guard lock(mutex_);
            free_.emplace_back(buffer);
        }
        buffer_free_.notify_one();
    }

    // The job's digest, or the mark that its frame equals the one before.
    static void hash(const Job& job, std::array<std::uint8_t, screen_pixels>& unpacked, DigestContext& digest) {
        if (job.previous && same_frame(*job.previous, *job.pixels)) {
            job.slot->same_as_previous = true;
        } else {
            digest.add(frame_bytes(*job.pixels, unpacked), screen_pixels);
            job.slot->digest = digest.finish_bytes();
        }
    }

    void work() {
        auto room = std::make_unique<std::array<std::uint8_t, screen_pixels>>();
        std::array<std::uint8_t, screen_pixels>& unpacked = *room;
        DigestContext digest;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                job_ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            hash(job, unpacked, digest);
            job = {};  // the buffers go back to the pool before the frame counts as done
            bool last = false;
            {
                const std::lock_guard lock(mutex_);
                last = --pending_ == 0;
            }
            if (last) all_done_.notify_all();
        }
    }

    std::deque<Slot> slots_;  // grows on the playing thread; a worker writes only its job's slot
    // Where the playing thread unpacks a frame when there are no workers.
    std::unique_ptr<std::array<std::uint8_t, screen_pixels>> room_ =
        std::make_unique<std::array<std::uint8_t, screen_pixels>>();
    std::unique_ptr<DigestContext> digest_ = std::make_unique<DigestContext>();
    std::shared_ptr<Pixels> last_;
    std::uint64_t last_version_ = 0;

    std::mutex mutex_;
    std::condition_variable job_ready_;
    std::condition_variable all_done_;
    std::condition_variable buffer_free_;
    std::deque<Job> jobs_;
    std::size_t pending_ = 0;
    std::vector<std::unique_ptr<Pixels>> free_;
    std::size_t buffers_ = 0;
    std::size_t buffer_limit_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

namespace {

// The SHA-256 of a text with one line per frame: the frame's own SHA-256 in
// hex, then "\n".
std::string lines_digest(std::vector<std::string>::const_iterator first,
                         std::vector<std::string>::const_iterator last) {
    DigestContext lines;
    for (auto frame = first; frame != last; ++frame) {
        lines.add(frame->data(), frame->size());
        lines.add("\n", 1);
    }
    return lines.finish();
}

}  // namespace

RunStatistics::RunStatistics(const DisplaySession& display)
    : display_(display), frames_(std::make_unique<FrameHashing>()) {}

RunStatistics::~RunStatistics() = default;

void RunStatistics::frame_presented(const Surface& surface) { frames_->add(surface); }

void RunStatistics::play_ended(const PlayFigures&, const Surface&) { play_ends_.push_back(frames_->frames()); }

void RunStatistics::program_ended() {
    const std::vector<std::string> frames = frames_->digests();
    std::size_t begin = 0;
    for (const std::size_t end : play_ends_) {
        play_digests_.push_back(lines_digest(frames.begin() + static_cast<std::ptrdiff_t>(begin),
                                             frames.begin() + static_cast<std::ptrdiff_t>(end)));
        begin = end;
    }
    run_digest_ = lines_digest(frames.begin(), frames.end());
    complete_ = true;
}

nlohmann::json RunStatistics::to_json() const {
    nlohmann::json scenes = nlohmann::json::array();
    PlayFigures total;
    const auto& plays = display_.plays();
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const PlayFigures& play = plays[i];
        nlohmann::json entry;
        entry["name"] = play.name;
        for (std::size_t op = 0; op < operation_count; ++op) {
            entry[std::string(operation_table[op].name)] = play.calls[op];
            total.calls[op] += play.calls[op];
        }
        entry["delay_passes"] = play.delay_passes;
        entry["virtual_ns"] = play.virtual_ns;
        entry["presents"] = play.presents;
        entry["frames_sha256"] = i < play_digests_.size() ? play_digests_[i] : std::string();
        total.delay_passes += play.delay_passes;
        total.presents += play.presents;
        scenes.push_back(std::move(entry));
    }
    nlohmann::json figures;
    figures["scenes"] = std::move(scenes);
    for (std::size_t op = 0; op < operation_count; ++op)
        figures[std::string(operation_table[op].name)] = total.calls[op];
    figures["delay_passes"] = total.delay_passes;
    figures["virtual_ns"] = display_.clock().now();
    figures["presents"] = display_.clock().presents_taken();
    figures["frames_sha256"] = run_digest_;
    return figures;
}

std::string RunStatistics::to_table() const {
    const nlohmann::json figures = to_json();
    std::ostringstream table;
    auto width = [](std::string_view name) { return static_cast<int>(std::max<std::size_t>(name.size(), 9)); };
    char cell[64];
    auto add = [&](int column_width, const char* format, auto value) {
        std::snprintf(cell, sizeof cell, format, column_width, value);
        table << cell;
    };
    add(-10, "%*s", "scene");
    for (const OperationSpec& op : operation_table) add(width(op.name), " %*s", std::string(op.name).c_str());
    table << "  delay_passes     virtual_ms presents\n";
    auto row = [&](const std::string& name, const nlohmann::json& f) {
        add(-10, "%*s", name.c_str());
        for (const OperationSpec& op : operation_table)
            add(width(op.name), " %*llu", f[std::string(op.name)].get<unsigned long long>());
        add(13, " %*llu", f["delay_passes"].get<unsigned long long>());
        add(14, " %*.3f", static_cast<double>(f["virtual_ns"].get<unsigned long long>()) / 1e6);
        add(8, " %*llu", f["presents"].get<unsigned long long>());
        table << "\n";
    };
    for (const auto& play : figures["scenes"]) row(play["name"].get<std::string>(), play);
    row("total", figures);
    return table.str();
}

}  // namespace vga
