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
#include <span>
#include <vector>

#include "display/drawing_log.hpp"
#include "display/surface.hpp"

namespace {

struct Replay {
    vga::Surface surface;
    vga::DrawingChunk chunk;
    std::vector<bool> shown;
    std::size_t next = 0;     // the chunk's next command
    std::size_t present = 0;  // presents drawn so far
    std::size_t turn = 0;     // this worker's place among
    std::size_t turns = 1;    // the workers
    bool mine(std::size_t frame) const { return vga::in_turn(frame, turn, turns); }
};

Replay& replay() {
    static Replay* const replay = new Replay();  // an instance of the page's never makes one
    return *replay;
}

}  // namespace

extern "C" {

// This worker is number `turn` of `turns`.
EMSCRIPTEN_KEEPALIVE void vga_replay_take(std::uint32_t turn, std::uint32_t turns) {
    replay().turn = turn;
    replay().turns = turns == 0 ? 1 : turns;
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
    r.next = 0;
    const auto commands = std::span<const vga::DrawingCommand>(r.chunk.commands).first(r.chunk.size);
    vga::mark_shown(
        commands, r.present, [&r](std::size_t frame) { return r.mine(frame); }, r.shown);
}

// Draws on to the next present of a frame this worker takes: its number
// (from 0, in the order presented) when the surface shows it, -1 when the
// chunk ended first.
EMSCRIPTEN_KEEPALIVE int vga_replay_to_frame() {
    Replay& r = replay();
    while (r.next < r.chunk.size) {
        const std::size_t i = r.next++;
        const vga::DrawingCommand& command = r.chunk.commands[i];
        if (command.kind != vga::DrawingCommand::Kind::present) {
            if (r.shown[i]) vga::draw_again(command, r.chunk, r.surface);
            continue;
        }
        const std::size_t frame = r.present++;
        if (r.mine(frame)) return static_cast<int>(frame);
    }
    return -1;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* vga_replay_surface() { return replay().surface.data(); }

}  // extern "C"
