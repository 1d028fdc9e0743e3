#include "display/drawing_log.hpp"

#include <algorithm>
#include <cstring>

namespace vga {

void draw_again(const DrawingCommand& command, const DrawingChunk& chunk, Surface& surface) {
    switch (command.kind) {
        case DrawingCommand::Kind::fill: surface.fill(command.attribute); return;
        case DrawingCommand::Kind::line:
            rasterise_line(surface, {command.x1, command.y1}, {command.x2, command.y2}, command.attribute);
            return;
        case DrawingCommand::Kind::box:
            rasterise_box(surface, {command.x1, command.y1}, {command.x2, command.y2}, command.attribute);
            return;
        case DrawingCommand::Kind::circle:
            rasterise_circle(surface, {command.x1, command.y1}, command.x2, command.attribute);
            return;
        case DrawingCommand::Kind::text: {
            TextCursor cursor{command.x1, command.y1};
            std::uint32_t length = 0;
            std::memcpy(&length, chunk.text.data() + command.text_at, sizeof length);
            print_at_cursor(surface, cursor,
                            std::string_view(chunk.text).substr(command.text_at + sizeof length, length));
            return;
        }
        case DrawingCommand::Kind::present: return;
    }
}

bool covers_screen(const DrawingCommand& command) {
    if (command.kind == DrawingCommand::Kind::fill) return true;
    // A box's corners come in either order and are clamped to the screen.
    return command.kind == DrawingCommand::Kind::box && std::min(command.x1, command.x2) <= 0 &&
           std::max(command.x1, command.x2) >= screen_width - 1 && std::min(command.y1, command.y2) <= 0 &&
           std::max(command.y1, command.y2) >= screen_height - 1;
}

DrawingLog::DrawingLog(std::size_t readers) : unread_(readers) { writing_ = fresh_chunk(); }

void DrawingLog::text(const TextCursor& before, std::string_view text) {
    std::string& texts = writing_->text;
    DrawingCommand printed = command(DrawingCommand::Kind::text, 0, {before.row, before.column});
    printed.text_at = static_cast<std::uint32_t>(texts.size());
    const auto length = static_cast<std::uint32_t>(text.size());
    texts.append(reinterpret_cast<const char*>(&length), sizeof length);
    texts.append(text);
    add(printed);
}

void DrawingLog::hand_over() {
    std::unique_lock lock(mutex_);
    const auto readable = [this] {
        for (const auto& queue : unread_)
            if (queue.size() >= chunks_unread) return false;
        return true;
    };
    writable_.wait(lock, [&] { return readable() || stopped_; });
    if (stopped_) {
        // Nobody reads any more: the commands go nowhere.
        written_ = 0;
        writing_->text.clear();
        return;
    }
    // The commands of a line begun but not filled.
    const std::size_t begun = written_ % commands_per_line;
    std::copy_n(line_.begin(), begun, &writing_->commands[written_ - begun]);
#if defined(__SSE2__)
    _mm_sfence();  // the streamed lines are in memory before a reader can see the chunk
#endif
    writing_->size = written_;
    written_ = 0;
    const std::shared_ptr<const DrawingChunk> chunk(writing_.release(), [this](DrawingChunk* read) { recycle(read); });
    for (auto& queue : unread_) queue.push_back(chunk);
    writing_ = fresh_chunk();
    lock.unlock();
    readable_.notify_all();
}

std::unique_ptr<DrawingChunk> DrawingLog::fresh_chunk() {
    std::unique_ptr<DrawingChunk> chunk;
    if (spare_.empty()) {
        chunk = std::make_unique<DrawingChunk>();
    } else {
        chunk = std::move(spare_.back());
        spare_.pop_back();
    }
    return chunk;
}

void DrawingLog::recycle(DrawingChunk* chunk) {
    chunk->size = 0;
    chunk->text.clear();
    const std::lock_guard lock(mutex_);
    spare_.emplace_back(chunk);
}

void DrawingLog::close() {
    if (written_ != 0) hand_over();
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    readable_.notify_all();
}

std::shared_ptr<const DrawingChunk> DrawingLog::next(std::size_t reader) {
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

void DrawingLog::stop() {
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

DrawingLog::~DrawingLog() { stop(); }

}  // namespace vga
