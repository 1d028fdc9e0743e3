// Every change to the surface as a command, in order, with the present
// points between them: the session writes the log, a chunk of commands at a
// time, and whoever takes the chunks (threads that hash the frames, say) draws
// the same commands again on surfaces of their own, through the same raster
// and text code, so they have every frame without the playing thread copying
// a single one.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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
    // The colour drawn; in a present, 1 when the picture is the one the
    // present before showed (nothing was drawn between them), else 0.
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

// Whether `command` is the present of a frame that differs from the one
// before: the frames a replay that hashes or copies them takes.
constexpr bool presents_new_frame(const DrawingCommand& command) {
    return command.kind == DrawingCommand::Kind::present && command.attribute == 0;
}

// Draws one command other than a present on `surface`, as the session drew
// it. A text carries the cursor it starts from, so no cursor is kept between
// commands.
void draw_again(const DrawingCommand& command, const DrawingChunk& chunk, Surface& surface);

// Whether `command` sets every pixel whatever came before (a fill, or a box
// over the whole screen): nothing drawn before it shows after it.
bool covers_screen(const DrawingCommand& command);

// Replays that share out the new frames (those presents_new_frame) take
// runs of this many in turn: long enough that most frames follow one the
// same replay drew, short enough to keep the shares even. Whether new frame
// `frame` is in the runs of replay `turn` of `turns`:
inline constexpr std::size_t presents_per_turn = 4;
constexpr bool in_turn(std::size_t frame, std::size_t turn, std::size_t turns) {
    return frame / presents_per_turn % turns == turn;
}

// Which of a chunk's commands a replay that takes only some of the new
// frames must draw: from the end back, a command shows when one of the
// frames it takes (`wanted(frame)`, new frames numbered on from
// `first_frame`), or the next chunk, comes before anything covers the
// screen. Sets shown[i] for the commands that show and returns the number of
// the new frame after the chunk's last.
template <class Wanted>
std::size_t mark_shown(std::span<const DrawingCommand> commands, std::size_t first_frame, Wanted wanted,
                       std::vector<bool>& shown) {
    std::size_t frame = first_frame;
    for (const DrawingCommand& command : commands)
        if (presents_new_frame(command)) ++frame;
    const std::size_t after = frame;
    shown.resize(std::max(shown.size(), commands.size()));
    bool seen = true;
    for (std::size_t i = commands.size(); i-- > 0;) {
        if (commands[i].kind == DrawingCommand::Kind::present) {
            if (presents_new_frame(commands[i]) && wanted(--frame)) seen = true;
            continue;
        }
        shown[i] = seen;
        if (covers_screen(commands[i])) seen = false;
    }
    return after;
}

// One of several replays that share out the new frames of a log read from
// its start, `turn` of `turns`: it draws each chunk's commands that show in
// its frames on a surface of its own and stops at each of its frames. The
// frame hashing's replaying threads and the page's workers both replay so.
class TurnReplay {
public:
    explicit TurnReplay(std::size_t turn = 0, std::size_t turns = 1, const Surface& from = Surface())
        : surface_(from), turn_(turn), turns_(turns == 0 ? 1 : turns) {}

    // Reads `chunk` next; it stays as it is while its frames are taken.
    void start(const DrawingChunk& chunk);
    // Draws on to the next of this replay's frames in the chunk: gives its
    // number among the new frames, or false when the chunk ends first.
    bool next_frame(std::size_t& frame);

    const Surface& surface() const { return surface_; }
    bool mine(std::size_t frame) const { return in_turn(frame, turn_, turns_); }

private:
    Surface surface_;
    std::size_t turn_;
    std::size_t turns_;
    const DrawingChunk* chunk_ = nullptr;
    std::vector<bool> shown_;
    std::size_t next_ = 0;    // the chunk's next command
    std::size_t frames_ = 0;  // new frames drawn so far
};

// Where the log's full chunks go.
class ChunkSink {
public:
    virtual ~ChunkSink() = default;
    // Takes a full chunk and gives back an empty one to write on (the same
    // one, emptied, when nobody reads any more).
    virtual std::unique_ptr<DrawingChunk> hand_over(std::unique_ptr<DrawingChunk> full) = 0;
    // No more chunks come.
    virtual void close() = 0;
};

// The writer's side, on the playing thread: commands gather in a chunk, and
// each full chunk goes to the sink.
class DrawingLog {
public:
    explicit DrawingLog(ChunkSink& sink);
    DrawingLog(const DrawingLog&) = delete;
    DrawingLog& operator=(const DrawingLog&) = delete;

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
    // A present point; `repeat`: the picture is the one the present before showed.
    void present(bool repeat) { add(command(DrawingCommand::Kind::present, repeat ? 1 : 0)); }
    // No more commands: hands over what is written and closes the sink.
    void close();

private:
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
    // cache line back from them first. Without such stores (WebAssembly,
    // aarch64) a command goes straight to its place in the chunk: a copy of
    // the gathered line would only cost more.
    void add(const DrawingCommand& command) {
#if defined(__SSE2__)
        line_[written_ % commands_per_line] = command;
        if (++written_ % commands_per_line == 0) stream_line();
#else
        writing_->commands[written_] = command;
        if (++written_ == DrawingChunk::capacity) [[unlikely]]
            hand_over();
#endif
    }
#if defined(__SSE2__)
    static constexpr std::size_t commands_per_line = 4;
    void stream_line();
#endif
    void hand_over();

    ChunkSink& sink_;
    std::unique_ptr<DrawingChunk> writing_;
    std::size_t written_ = 0;
#if defined(__SSE2__)
    alignas(64) std::array<DrawingCommand, commands_per_line> line_{};
#endif
};

#if defined(__SSE2__)
inline void DrawingLog::stream_line() {
    DrawingCommand* to = &writing_->commands[written_ - commands_per_line];
    for (std::size_t i = 0; i < commands_per_line; ++i)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(&line_[i])));
    if (written_ == DrawingChunk::capacity) [[unlikely]]
        hand_over();
}
#endif

}  // namespace vga
