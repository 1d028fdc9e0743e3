#include "web/page_inspector.hpp"

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/session.hpp"
#include "stats/call_lines.hpp"
#include "numeric/fatal.hpp"
#include "player/frame_calls.hpp"
#include "player/frame_cursor.hpp"
#include "web/web_picture.hpp"

// clang-format off
EM_JS(double, inspector_clock_ms, (), { return performance.now(); });
EM_ASYNC_JS(void, inspector_give_turn, (double ms), { await vgaPage.giveTurn(ms); });
// clang-format on

namespace vga {

// What the page reads of the inspector, as doubles in this order
// (web/page/inspector.js reads it by the same names).
struct InspectorView {
    double ready_frame = 0;  // the frame whose calls are ready, 0 for none
    double version = 0;      // grows with each frame made ready
    double working = 0;      // 1 while the play goes on to the frame wanted
    double reached = 0;      // the frame the play has reached
    double lines = 0;        // the ready frame's calls as --calls writes them
    double count = 0;        // how many
    double fill_ms = 0;      // from asking for the ready frame to having it
};

namespace {

// The play gives the page its turn this often, as the producer does.
constexpr double slice_ms = 8.0;
// How often the play, waiting at the frame showing, looks whether it moved.
constexpr double wait_ms = 10.0;

struct Inspector {
    bool open = false;
    std::uint64_t wanted = 0;       // the frame showing
    std::uint64_t unreachable = 0;  // a frame the path ended before
    double asked_ms = 0;            // when `wanted` was asked for
    const PathFrames* frames = nullptr;
    FrameCalls* calls = nullptr;  // the play's, while it waits at the ready frame
    // The ready frame: its calls, their lines and its picture.
    std::vector<KeptCall> kept;
    std::string lines;
    Surface picture;
    InspectorView view;
    std::unique_ptr<FrameCursor> cursor;  // the frame before, for a frame drawn up to a call
    WebPicture drawn;
    std::vector<std::uint8_t> outline = std::vector<std::uint8_t>(screen_pixels);
    std::string pixel;
};

Inspector inspector;

// Frame `index` becomes the ready one: its calls, their lines and its
// picture. It never pauses: called through a pointer, which keeps it out of
// line even after the module's own optimiser, Asyncify leaves it as it is
// (asyncify_never_unwinds.txt) instead of adding its checks to all of it.
void make_inspector_ready(const FrameCalls& calls, const Surface& surface, std::uint64_t index) {
    inspector.kept = calls.calls_of(index);
    inspector.lines.clear();
    ScenePlay play;
    for (const KeptCall& kept : inspector.kept) append_call_line(inspector.lines, told(kept, play));
    inspector.picture = surface;
    InspectorView& view = inspector.view;
    view.ready_frame = static_cast<double>(index);
    view.version += 1;
    view.count = static_cast<double>(inspector.kept.size());
    view.fill_ms = inspector_clock_ms() - inspector.asked_ms;
}
void (*volatile make_ready)(const FrameCalls&, const Surface&, std::uint64_t) = make_inspector_ready;

// The platform of the inspector's play: at each present it gives the page
// its turn now and then, stops the play when it is no longer wanted, and
// waits at the frame wanted.
class InspectionPlay final : public Platform {
public:
    InspectionPlay(const PathFrames& frames, const std::function<bool()>& production_wanted)
        : frames_(frames), generation_(frames.generation()), production_wanted_(production_wanted) {}

    void follow(FrameCalls& calls) { calls_ = &calls; }
    bool reached_wanted() const { return reached_wanted_; }

    void open() override {}
    void present(const Surface& surface, std::uint64_t index, std::uint64_t) override {
        inspector.view.reached = static_cast<double>(index);
        for (;;) {
            if (stops(index)) throw ProgramExit{0};
            if (index != inspector.wanted) {
                // The page's turn comes after the frame wanted is looked at, so that a play
                // that caught up with the frame showing waits there.
                if (inspector_clock_ms() - slice_began_ < slice_ms) return;
                inspector_give_turn(0);
                slice_began_ = inspector_clock_ms();
                if (index != inspector.wanted) return;
                continue;
            }
            reached_wanted_ = true;
            if (inspector.view.ready_frame != static_cast<double>(index)) make_ready(*calls_, surface, index);
            inspector.calls = calls_;
            inspector.view.working = 0;
            inspector_give_turn(wait_ms);
            inspector.calls = nullptr;
            inspector.view.working = 1;
            slice_began_ = inspector_clock_ms();
        }
    }
    void close() override {}

private:
    bool stops(std::uint64_t index) const {
        return !inspector.open || inspector.wanted < index || frames_.generation() != generation_ ||
               production_wanted_();
    }

    const PathFrames& frames_;
    std::uint64_t generation_;
    const std::function<bool()>& production_wanted_;
    FrameCalls* calls_ = nullptr;
    double slice_began_ = inspector_clock_ms();
    bool reached_wanted_ = false;
};

const InspectorView* view_of(Inspector& state) {
    state.view.lines = static_cast<double>(reinterpret_cast<std::uintptr_t>(state.lines.c_str()));
    return &state.view;
}

void want(std::uint64_t frame) {
    if (frame == inspector.wanted) return;
    inspector.wanted = frame;
    inspector.asked_ms = inspector_clock_ms();
}

}  // namespace

bool inspect_between_jobs(const PathPlayer& path, const PlayPath& play,
                          const std::function<bool()>& production_wanted) {
    inspector.frames = &path.frames();
    if (!inspector.open || inspector.wanted == 0 || inspector.wanted == inspector.unreachable) return false;
    const std::uint64_t wanted = inspector.wanted;
    InspectionPlay platform(path.frames(), production_wanted);
    DisplaySession display(platform);
    for (const ScheduledKey& press : path.presses()) display.schedule_key(press);
    FrameCalls calls(display);
    platform.follow(calls);
    display.listen_to_calls(&calls);
    inspector.view.working = 1;
    inspector.view.reached = 0;
    inspector.view.ready_frame = 0;  // the path may have changed under it
    play(display);
    inspector.view.working = 0;
    // The path ended before the frame wanted: nothing to wait for until
    // another is asked for.
    if (!platform.reached_wanted() && inspector.wanted == wanted && inspector.open && !production_wanted())
        inspector.unreachable = wanted;
    return true;
}

}  // namespace vga

// What web/page/inspector.js asks. Each returns the inspector's view, a
// pointer the page reads, or 0 for nothing.
extern "C" {

// Opens (1) or closes (0) the inspector on frame `frame`.
EMSCRIPTEN_KEEPALIVE const vga::InspectorView* vga_inspector_open(int open, double frame) {
    vga::inspector.open = open != 0;
    vga::want(open != 0 ? static_cast<std::uint64_t>(frame) : 0);
    if (!vga::inspector.open) {
        vga::inspector.kept.clear();
        vga::inspector.lines.clear();
        vga::inspector.view = {};
    }
    return vga::view_of(vga::inspector);
}

// The frame showing is `frame`.
EMSCRIPTEN_KEEPALIVE const vga::InspectorView* vga_inspector_view(double frame) {
    if (vga::inspector.open) vga::want(static_cast<std::uint64_t>(frame));
    return vga::view_of(vga::inspector);
}

// A byte per pixel, 1 where call `index` (from 0) of the ready frame set it.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vga_inspector_outline(int index) {
    vga::Inspector& state = vga::inspector;
    if (index < 0 || static_cast<std::size_t>(index) >= state.kept.size()) return nullptr;
    std::fill(state.outline.begin(), state.outline.end(), 0);
    for (const std::uint32_t pixel : vga::pixels_set(state.kept[static_cast<std::size_t>(index)]))
        state.outline[pixel] = 1;
    return state.outline.data();
}

// The ready frame drawn up to its first `calls` calls, as RGBA: the frame
// before and those calls drawn again.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vga_inspector_drawn(int calls) {
    vga::Inspector& state = vga::inspector;
    if (!state.frames || state.view.ready_frame < 1) return nullptr;
    if (!state.cursor) state.cursor = std::make_unique<vga::FrameCursor>(*state.frames);
    if (!state.cursor->go_to(static_cast<std::uint64_t>(state.view.ready_frame) - 1)) return nullptr;
    vga::Surface surface = state.cursor->picture();
    for (std::size_t i = 0; i < state.kept.size() && static_cast<int>(i) < calls; ++i)
        vga::draw_again(state.kept[i], surface);
    return state.drawn.of(surface);
}

// Pixel (x, y) of the ready frame as JSON: its colour number and colour,
// and the call that last set it ("setter": play, call, frame; null when
// none has), or null while the play is not at the ready frame.
EMSCRIPTEN_KEEPALIVE const char* vga_inspector_pixel(int x, int y) {
    vga::Inspector& state = vga::inspector;
    if (!state.calls || !vga::Surface::on_screen(x, y)) return "null";
    const std::uint8_t attribute = state.picture.at(x, y);
    const vga::Rgb& rgb = vga::palette[attribute & 15];
    std::string colour = "#";
    for (const std::uint8_t part : {rgb.red, rgb.green, rgb.blue}) {
        colour += "0123456789abcdef"[part >> 4];
        colour += "0123456789abcdef"[part & 15];
    }
    state.pixel = "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
                  ",\"attribute\":" + std::to_string(attribute) + ",\"colour\":\"" + colour + "\",\"setter\":";
    if (const std::optional<vga::Setter> setter = state.calls->setter_at(x, y)) {
        state.pixel += "{\"play\":";
        state.pixel += setter->play.empty() ? "null" : "\"" + std::string(setter->play) + "\"";
        state.pixel +=
            ",\"call\":" + std::to_string(setter->number) + ",\"frame\":" + std::to_string(setter->frame) + "}";
    } else {
        state.pixel += "null";
    }
    state.pixel += '}';
    return state.pixel.c_str();
}

}  // extern "C"
