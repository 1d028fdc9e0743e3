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

void DrawingLogReaders::recycle(DrawingChunk* chunk) {
    chunk->size = 0;
    chunk->text.clear();
    const std::lock_guard lock(mutex_);
    spare_.emplace_back(chunk);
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
    auto& queue = unread_[reader];
    readable_.wait(lock, [&] { return !queue.empty() || closed_ || stopped_; });
    if (stopped_ || queue.empty()) return nullptr;
    std::shared_ptr<const DrawingChunk> chunk = std::move(queue.front());
    queue.pop_front();
    lock.unlock();
    writable_.notify_one();
    return chunk;
}

void DrawingLogReaders::stop() {
    std::vector<std::deque<std::shared_ptr<const DrawingChunk>>> dropped(unread_.size());
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        for (std::size_t reader = 0; reader < unread_.size(); ++reader) dropped[reader].swap(unread_[reader]);
    }
    readable_.notify_all();
    writable_.notify_all();
    // Out of the lock: each chunk let go of goes back through recycle().
    dropped.clear();
}

DrawingLogReaders::~DrawingLogReaders() { stop(); }

}  // namespace vga
