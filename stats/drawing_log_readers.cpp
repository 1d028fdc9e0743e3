#include "stats/drawing_log_readers.hpp"

namespace vga {

std::unique_ptr<DrawingChunk> DrawingLogReaders::hand_over(std::unique_ptr<DrawingChunk> full) {
    std::unique_lock lock(mutex_);
    const auto readable = [this] {
        for (const auto& queue : unread_)
            if (queue.size() >= chunks_unread) return false;
        return true;
    };
    writable_.wait(lock, [&] { return readable() || stopped_; });
    if (stopped_) {
        // Nobody reads any more: the commands go nowhere.
        full->size = 0;
        full->text.clear();
        return full;
    }
    const std::shared_ptr<const DrawingChunk> chunk(full.release(), [this](DrawingChunk* read) { recycle(read); });
    for (auto& queue : unread_) queue.push_back(chunk);
    std::unique_ptr<DrawingChunk> fresh = fresh_chunk();
    lock.unlock();
    readable_.notify_all();
    return fresh;
}

std::unique_ptr<DrawingChunk> DrawingLogReaders::fresh_chunk() {
    if (spare_.empty()) return std::make_unique<DrawingChunk>();
    std::unique_ptr<DrawingChunk> chunk = std::move(spare_.back());
    spare_.pop_back();
    return chunk;
}

// A shared pointer's deleter, which must not throw: a chunk that finds no
// room among the spares (a limit on memory) is freed instead.
void DrawingLogReaders::recycle(DrawingChunk* chunk) {
    chunk->size = 0;
    chunk->text.clear();
    const std::lock_guard lock(mutex_);
    try {
        spare_.emplace_back(chunk);
    } catch (...) {
        delete chunk;
    }
}

void DrawingLogReaders::close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    readable_.notify_all();
}

std::shared_ptr<const DrawingChunk> DrawingLogReaders::next(std::size_t reader) {
    std::unique_lock lock(mutex_);
    // Once stopped the readers' queues are gone.
    readable_.wait(lock, [&] { return stopped_ || closed_ || !unread_[reader].empty(); });
    if (stopped_ || unread_[reader].empty()) return nullptr;
    auto& queue = unread_[reader];
    std::shared_ptr<const DrawingChunk> chunk = std::move(queue.front());
    queue.pop_front();
    lock.unlock();
    writable_.notify_one();
    return chunk;
}

// Allocates nothing: it is called as a reader fails for want of memory, and
// from the destructor.
void DrawingLogReaders::stop() {
    std::vector<std::deque<std::shared_ptr<const DrawingChunk>>> dropped;
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        dropped.swap(unread_);
    }
    readable_.notify_all();
    writable_.notify_all();
    // Out of the lock: each chunk let go of goes back through recycle().
    dropped.clear();
}

DrawingLogReaders::~DrawingLogReaders() { stop(); }

}  // namespace vga
