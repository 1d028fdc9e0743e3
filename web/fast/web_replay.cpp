// The fast test mode's workers: each runs an instance of this same program
// of its own, which draws the drawing log's commands again on a surface of
// its own, through the same raster and text code as the session, and stops
// at each present of the frames it takes for the worker to hash them: runs
// of a few frames, in turn with the other workers. A command that a cleared
// screen hides before this worker's next frame is not drawn at all. The
// page writes each chunk of the log into this instance's memory, where these
// functions read it; nothing here runs in the page's own instance.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>

#include "display/drawing_log.hpp"
#include "display/surface.hpp"

namespace {

struct Replay {
    vga::TurnReplay turns;
    vga::DrawingChunk chunk;
};

Replay& replay() {
    static Replay* const replay = new Replay();  // an instance of the page's never makes one
    return *replay;
}

}  // namespace

extern "C" {

// This worker is number `turn` of `turns`.
EMSCRIPTEN_KEEPALIVE void vga_replay_take(std::uint32_t turn, std::uint32_t turns) {
    replay().turns = vga::TurnReplay(turn, turns);
}

// Where the page writes a chunk's commands (up to DrawingChunk::capacity).
EMSCRIPTEN_KEEPALIVE vga::DrawingCommand* vga_replay_commands() { return replay().chunk.commands.data(); }

// Where the page writes the chunk's text, of `size` bytes.
EMSCRIPTEN_KEEPALIVE char* vga_replay_text(std::uint32_t size) {
    replay().chunk.text.resize(size);
    return replay().chunk.text.data();
}

// The chunk written holds `count` commands; the replay starts at its first.
EMSCRIPTEN_KEEPALIVE void vga_replay_start(std::uint32_t count) {
    Replay& r = replay();
    r.chunk.size = count < vga::DrawingChunk::capacity ? count : vga::DrawingChunk::capacity;
    r.turns.start(r.chunk);
}

// Draws on to the next present of a frame this worker takes: its number
// (from 0, among the frames that differ from the one before) when the
// surface shows it, -1 when the chunk ended first.
EMSCRIPTEN_KEEPALIVE int vga_replay_to_frame() {
    std::size_t frame = 0;
    return replay().turns.next_frame(frame) ? static_cast<int>(frame) : -1;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* vga_replay_surface() { return replay().turns.surface().data(); }

}  // extern "C"
