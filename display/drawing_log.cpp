/*
 * Fills chunks with drawing commands on the playing side and draws them again on the replaying
 * side. DrawingLog writes commands and text bytes into one chunk, then trades it at the sink for
 * another. TurnReplay marks in start which commands matter to its frames; next_frame must then run
 * until it returns false before the next chunk starts.
 */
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

void TurnReplay::start(const DrawingChunk& chunk) {
    chunk_ = &chunk;
    next_ = 0;
    const auto commands = std::span<const DrawingCommand>(chunk.commands).first(chunk.size);
    // Numbering starts at frames_, which next_frame has carried to the end of the chunk before;
    // the returned count is dropped because next_frame counts the same frames itself.
    mark_shown(commands, frames_, [this](std::size_t frame) { return mine(frame); }, shown_);
}

bool TurnReplay::next_frame(std::size_t& frame) {
    if (!chunk_) return false;
    const DrawingChunk& chunk = *chunk_;
    while (next_ < chunk.size) {
        const std::size_t i = next_++;
        const DrawingCommand& command = chunk.commands[i];
        if (command.kind != DrawingCommand::Kind::present) {
            if (shown_[i]) draw_again(command, chunk, surface_);
            continue;
        }
        if (!presents_new_frame(command)) continue;
        // Frames of other replays are counted too, so all replays number alike: turn 1 of 2 passes
        // over frames 0 to 3 and stops at 4 to 7.
        frame = frames_++;
        if (mine(frame)) return true;
    }
    return false;
}

DrawingLog::DrawingLog(ChunkSink& sink) : sink_(sink), writing_(std::make_unique<DrawingChunk>()) {}

// The bytes go in before add, which may hand the chunk over. In a chunk without texts, "Hi" gets
// text_at 0 and takes 6 bytes, so the next text starts at 6.
void DrawingLog::text(const TextCursor& before, std::string_view text) {
    std::string& texts = writing_->text;
    DrawingCommand printed = command(DrawingCommand::Kind::text, 0, {before.row, before.column});
    printed.text_at = static_cast<std::uint32_t>(texts.size());
    const auto length = static_cast<std::uint32_t>(text.size());
    texts.append(reinterpret_cast<const char*>(&length), sizeof length);
    texts.append(text);
    add(printed);
}

// Runs on a full chunk, or on a part-filled one from close. With SSE2 and 10 commands written, 8
// are already streamed and the last 2 are copied from line_.
void DrawingLog::hand_over() {
#if defined(__SSE2__)
    // The commands of a line begun but not filled.
    const std::size_t begun = written_ % commands_per_line;
    // Through the pointer: a full chunk has begun no line, and its end is no element.
    std::copy_n(line_.begin(), begun, writing_->commands.data() + (written_ - begun));
    _mm_sfence();  // the streamed lines are in memory before a reader can see the chunk
#endif
    writing_->size = written_;
    written_ = 0;
    writing_ = sink_.hand_over(std::move(writing_));
}

// A log that ends exactly at a chunk's end sends no empty chunk after it.
void DrawingLog::close() {
    if (written_ != 0) hand_over();
    sink_.close();
}

}  // namespace vga
