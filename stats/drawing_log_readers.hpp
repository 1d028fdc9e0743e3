// The drawing log's chunks for several reading threads, each of which sees
// every chunk in order. A chunk goes back to the writer when every reader
// has let go of it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "display/drawing_log.hpp"

namespace vga {

class DrawingLogReaders final : public ChunkSink {
public:
    explicit DrawingLogReaders(std::size_t readers) : unread_(readers) {}
    ~DrawingLogReaders() override;
    DrawingLogReaders(const DrawingLogReaders&) = delete;
    DrawingLogReaders& operator=(const DrawingLogReaders&) = delete;

    // The writer's side: waits while a reader is far behind.
    std::unique_ptr<DrawingChunk> hand_over(std::unique_ptr<DrawingChunk> full) override;
    void close() override;

    // A reader's side: its next chunk in order, waiting for it; nullptr once
    // the log is closed and read to the end, or stopped.
    std::shared_ptr<const DrawingChunk> next(std::size_t reader);
    // The readers leave: next() gives nullptr from now on, and the writer's
    // chunks go nowhere.
    void stop();

private:
    // The writer waits while a reader has this many chunks unread, so a
    // reader that falls behind holds the log to a few megabytes.
    static constexpr std::size_t chunks_unread = 64;

    std::unique_ptr<DrawingChunk> fresh_chunk();  // called with the lock held
    void recycle(DrawingChunk* chunk);

    std::mutex mutex_;
    std::condition_variable readable_;
    std::condition_variable writable_;
    std::vector<std::deque<std::shared_ptr<const DrawingChunk>>> unread_;  // per reader
    std::vector<std::unique_ptr<DrawingChunk>> spare_;
    bool closed_ = false;
    bool stopped_ = false;
};

}  // namespace vga
