// Every change to the surface as a command, in order, with the present
// points between them: the playing thread writes the log, and other threads
// draw the same commands again on surfaces of their own, through the same
// raster and text code, so they have every frame without the playing thread
// copying a single one.
#pragma once

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/raster.hpp"
#include "display/surface.hpp"
#include "display/text.hpp"

namespace vga {

// One command in 16 bytes. Pixel coordinates lie in -32768..32767 (any
// other stops the program before it draws), so they fit in 16 bits.
struct alignas(16) DrawingCommand {
    enum class Kind : std::uint8_t { fill, line, box, circle, text, present };
    Kind kind;
    std::uint8_t attribute;
    // Line ends, box corners, a circle's centre and its radius in x2, or a
    // text's cursor before it, row in x1 and column in y1.
    std::int16_t x1, y1, x2, y2;
    std::uint32_t text_at;  // where a text's length and bytes begin in the chunk's text
};
static_assert(sizeof(DrawingCommand) == 16);
static_assert(alignof(DrawingCommand) == 16);

struct DrawingChunk {
    static constexpr std::size_t capacity = 4096;  // 64 KB of commands
    alignas(64) std::array<DrawingCommand, capacity> commands;
    std::size_t size = 0;
    std::string text;  // each printed text as its length (4 bytes) and its bytes
};

// Draws one command other than a present on `surface`, as the session drew
// it. A text carries the cursor it starts from, so no cursor is kept between
// commands.
void draw_again(const DrawingCommand& command, const DrawingChunk& chunk, Surface& surface);

// Whether `command` sets every pixel whatever came before (a fill, or a box
// over the whole screen): nothing drawn before it shows after it.
bool covers_screen(const DrawingCommand& command);

// Read by `readers` threads, each of which sees every chunk in order.
class DrawingLog {
public:
    explicit DrawingLog(std::size_t readers);
    ~DrawingLog();
    DrawingLog(const DrawingLog&) = delete;
    DrawingLog& operator=(const DrawingLog&) = delete;

    // The writer's side, on the playing thread.
    void fill(std::uint8_t attribute) { add(command(DrawingCommand::Kind::fill, attribute)); }
    void line(Point from, Point to, std::uint8_t attribute) {
        add(command(DrawingCommand::Kind::line, attribute, from, to));
    }
    void box(Point corner1, Point corner2, std::uint8_t attribute) {
        add(command(DrawingCommand::Kind::box, attribute, corner1, corner2));
    }
    void circle(Point centre, int radius, std::uint8_t attribute) {
        add(command(DrawingCommand::Kind::circle, attribute, centre, {radius, 0}));
    }
    void text(const TextCursor& before, std::string_view text);
    void present() { add(command(DrawingCommand::Kind::present, 0)); }
    // No more commands: hands over what is written.
    void close();

    // A reader's side: its next chunk in order, waiting for it; nullptr once
    // the log is closed and read to the end, or stopped. A chunk goes back
    // to the writer when every reader has let go of it.
    std::shared_ptr<const DrawingChunk> next(std::size_t reader);
    // The readers leave: next() gives nullptr from now on.
    void stop();

private:
    // The writer waits while a reader has this many chunks unread, so a
    // reader that falls behind holds the log to a few megabytes.
    static constexpr std::size_t chunks_unread = 64;

    static DrawingCommand command(DrawingCommand::Kind kind, std::uint8_t attribute, Point first = {},
                                  Point second = {}) {
        return {kind,
                attribute,
                static_cast<std::int16_t>(first.x),
                static_cast<std::int16_t>(first.y),
                static_cast<std::int16_t>(second.x),
                static_cast<std::int16_t>(second.y),
                0};
    }
    // Commands gather a cache line at a time here, and each whole line goes
    // straight to memory, past this core's cache: the readers, on other
    // cores, find it there, and the next chunk this thread fills needs no
    // cache line back from them first.
    void add(const DrawingCommand& command) {
        line_[written_ % commands_per_line] = command;
        if (++written_ % commands_per_line == 0) stream_line();
    }
    static constexpr std::size_t commands_per_line = 4;
    void stream_line();
    void hand_over();
    std::unique_ptr<DrawingChunk> fresh_chunk();  // called with the lock held
    void recycle(DrawingChunk* chunk);

    std::unique_ptr<DrawingChunk> writing_;
    std::size_t written_ = 0;
    alignas(64) std::array<DrawingCommand, commands_per_line> line_{};
    alignas(64) std::mutex mutex_;  // on a line of its own, away from what the writer touches per command
    std::condition_variable readable_;
    std::condition_variable writable_;
    std::vector<std::deque<std::shared_ptr<const DrawingChunk>>> unread_;  // per reader
    std::vector<std::unique_ptr<DrawingChunk>> spare_;
    bool closed_ = false;
    bool stopped_ = false;
};

inline void DrawingLog::stream_line() {
    DrawingCommand* to = &writing_->commands[written_ - commands_per_line];
#if defined(__SSE2__)
    for (std::size_t i = 0; i < commands_per_line; ++i)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(&line_[i])));
#else
    std::copy(line_.begin(), line_.end(), to);
#endif
    if (written_ == DrawingChunk::capacity) [[unlikely]]
        hand_over();
}

}  // namespace vga
