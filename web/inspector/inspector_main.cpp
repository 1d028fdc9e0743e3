// The inspector's program, in a worker of its own (inspector/worker.js),
// apart from the player's so that a visitor who never opens the inspector
// loads none of it: it plays the path headless with a FrameCalls
// (player/frame_calls.hpp) up to the frame the page shows and waits there;
// a frame later plays on from there, an earlier one, or other keys of the
// path, play again from the start. Between its slices and while it waits,
// the worker takes the page's messages, which call the functions below.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/hex_text.hpp"
#include "display/session.hpp"
#include "numeric/fatal.hpp"
#include "player/frame_calls.hpp"
#include "demo/sequence.hpp"
#include "stats/call_lines.hpp"
#include "stats/stats_json.hpp"
#include "web/shared/web_picture.hpp"

// clang-format off
EM_JS(double, inspector_clock_ms, (), { return performance.now(); });
// The worker's turn: its messages are taken. `wait`: until one comes.
EM_ASYNC_JS(void, inspector_turn, (int wait), { await vgaInspector.turn(wait); });
EM_JS(void, inspector_frame_ready, (), { vgaInspector.frameReady(); });
// clang-format on

namespace vga {

// What the worker reads of the inspector, as doubles in this order
// (inspector/worker.js reads it by the same names).
struct InspectorView {
    double ready_frame = 0;  // the frame whose calls are ready, 0 for none
    double version = 0;      // grows with each frame made ready
    double working = 0;      // 1 while the play goes on to the frame wanted
    double reached = 0;      // the frame the play has reached
    double lines = 0;        // the ready frame's calls as --calls writes them
    double count = 0;        // how many
    double fill_ms = 0;      // from asking for the ready frame to having it
    double repeats = 0;      // 1 when the ready frame's picture is the frame before's
};

namespace {

// The play takes the worker's messages this often.
constexpr double slice_ms = 20.0;

struct Inspector {
    std::uint64_t wanted = 0;       // the frame the page shows
    std::uint64_t unreachable = 0;  // a frame the path ended before
    double asked_ms = 0;            // when `wanted` was asked for
    std::vector<ScheduledKey> presses;
    std::uint64_t presses_version = 0;  // grows when the path's keys change
    FrameCalls* calls = nullptr;        // the play's, while it waits at the ready frame
    // The ready frame: its calls, their lines, its picture and the one before.
    std::vector<KeptCall> kept;
    std::string lines;
    Surface picture;
    Surface before;
    InspectorView view;
    WebPicture drawn;
    std::vector<std::uint8_t> outline = std::vector<std::uint8_t>(screen_pixels);
    std::vector<std::uint8_t> fresh = std::vector<std::uint8_t>(screen_pixels);
    std::string pixel;
};

Inspector inspector;

}  // namespace

// Frame `index` becomes the ready one. It never pauses: called through a
// pointer, it stays out of line, and Asyncify leaves it as it is
// (asyncify_never_unwinds.txt) instead of adding its checks to all of it.
void make_inspector_frame_ready(std::vector<KeptCall>& calls, const Surface& surface, const Surface& before,
                                std::uint64_t index) {
    inspector.kept.swap(calls);
    inspector.lines.clear();
    ScenePlay play;
    for (const KeptCall& kept : inspector.kept) append_call_line(inspector.lines, told(kept, play));
    inspector.picture = surface;
    inspector.before = before;
    InspectorView& view = inspector.view;
    view.ready_frame = static_cast<double>(index);
    view.version += 1;
    view.count = static_cast<double>(inspector.kept.size());
    view.fill_ms = inspector_clock_ms() - inspector.asked_ms;
    bool same = true;
    for (int y = 0; y < screen_height && same; ++y)
        for (int x = 0; x < screen_width && same; ++x) same = surface.at(x, y) == before.at(x, y);
    view.repeats = same ? 1 : 0;
}
void (*volatile make_ready)(std::vector<KeptCall>&, const Surface&, const Surface&,
                            std::uint64_t) = make_inspector_frame_ready;

namespace {

// The platform of the inspector's play: at each present it takes the
// worker's messages now and then, stops the play when it is no longer
// wanted, and waits at the frame wanted.
class InspectionPlay final : public Platform {
public:
    explicit InspectionPlay(FrameCalls& calls) : calls_(calls), presses_version_(inspector.presses_version) {}
    bool reached_wanted() const { return reached_wanted_; }

    void open() override {}
    void present(const Surface& surface, std::uint64_t index, std::uint64_t) override {
        inspector.view.reached = static_cast<double>(index);
        for (;;) {
            if (inspector.wanted < index || inspector.presses_version != presses_version_) throw ProgramExit{0};
            if (index != inspector.wanted) {
                if (index + 1 == inspector.wanted) before_ = surface;
                if (inspector_clock_ms() - slice_began_ < slice_ms) return;
                inspector_turn(0);
                slice_began_ = inspector_clock_ms();
                if (index != inspector.wanted) return;
                continue;
            }
            reached_wanted_ = true;
            if (inspector.view.ready_frame != static_cast<double>(index)) {
                std::vector<KeptCall> calls = calls_.calls_of(index);
                make_ready(calls, surface, before_, index);
                inspector_frame_ready();
            }
            inspector.calls = &calls_;
            inspector.view.working = 0;
            inspector_turn(1);
            inspector.calls = nullptr;
            inspector.view.working = 1;
            // Playing on a frame: this one is the one before it.
            before_ = surface;
            slice_began_ = inspector_clock_ms();
        }
    }
    void close() override {}

private:
    FrameCalls& calls_;
    std::uint64_t presses_version_;
    Surface before_;
    double slice_began_ = inspector_clock_ms();
    bool reached_wanted_ = false;
};

// One play of the path up to the frame wanted, and on while it is wanted.
void play_for_inspector() {
    const std::uint64_t wanted = inspector.wanted;
    const std::uint64_t presses_version = inspector.presses_version;
    // The session, its listener and the play's relay live on the heap: they
    // hold pictures, and the worker's stack is small. The relay passes the
    // presents on to the play, which needs the listener, which needs the session.
    struct Relay final : public Platform {
        InspectionPlay* play = nullptr;
        void open() override {}
        void present(const Surface& surface, std::uint64_t index, std::uint64_t ns) override {
            play->present(surface, index, ns);
        }
        void close() override {}
    };
    struct Play {
        Play() : session(relay), platform(calls) { relay.play = &platform; }
        Relay relay;
        DisplaySession session;
        FrameCalls calls;
        InspectionPlay platform;
    };
    const auto play = std::make_unique<Play>();
    DisplaySession* display = &play->session;
    InspectionPlay& platform = play->platform;
    for (const ScheduledKey& press : inspector.presses) display->schedule_key(press);
    display->listen_to_calls(&play->calls);
    inspector.view.working = 1;
    inspector.view.reached = 0;
    inspector.view.ready_frame = 0;
    run_demo(*display);
    inspector.view.working = 0;
    // The path ended before the frame wanted: nothing to play until another is asked for.
    if (!platform.reached_wanted() && inspector.wanted == wanted && inspector.presses_version == presses_version)
        inspector.unreachable = wanted;
}

}  // namespace

}  // namespace vga

int main() {
    for (;;) {
        vga::Inspector& state = vga::inspector;
        if (state.wanted == 0 || state.wanted == state.unreachable) {
            inspector_turn(1);
            continue;
        }
        try {
            vga::play_for_inspector();
        } catch (const vga::FatalError&) {
            // The path stops with an error where the player shows it; nothing to inspect.
            state.unreachable = state.wanted;
        }
    }
}

// What inspector/worker.js asks, between the play's slices.
extern "C" {

// The frame the page shows.
EMSCRIPTEN_KEEPALIVE const vga::InspectorView* vga_inspector_want(double frame) {
    const auto wanted = static_cast<std::uint64_t>(frame);
    if (wanted != vga::inspector.wanted) {
        vga::inspector.wanted = wanted;
        vga::inspector.asked_ms = inspector_clock_ms();
    }
    vga::inspector.view.lines = static_cast<double>(reinterpret_cast<std::uintptr_t>(vga::inspector.lines.c_str()));
    return &vga::inspector.view;
}

// The path's keys, a line each: the virtual time in nanoseconds, a tab and
// the key's bytes in hexadecimal.
EMSCRIPTEN_KEEPALIVE void vga_inspector_presses(const char* text) {
    std::vector<vga::ScheduledKey> presses;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        vga::ScheduledKey press{{}, std::stoull(std::string(line.substr(0, tab)))};
        for (std::size_t i = tab + 1; i + 1 < line.size(); i += 2)
            press.key += static_cast<char>(vga::hex_value(line[i]) * 16 + vga::hex_value(line[i + 1]));
        presses.push_back(std::move(press));
    }
    vga::inspector.presses = std::move(presses);
    ++vga::inspector.presses_version;
    vga::inspector.unreachable = 0;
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

// A byte per pixel, 1 where one of the first `calls` calls of the ready
// frame set it: what the frame drew itself, against what it kept from the
// frames before.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vga_inspector_fresh(int calls) {
    vga::Inspector& state = vga::inspector;
    std::fill(state.fresh.begin(), state.fresh.end(), 0);
    for (std::size_t i = 0; i < state.kept.size() && static_cast<int>(i) < calls; ++i)
        for (const std::uint32_t pixel : vga::pixels_set(state.kept[i])) state.fresh[pixel] = 1;
    return state.fresh.data();
}

// The ready frame drawn up to its first `calls` calls, as RGBA: the frame
// before and those calls drawn again.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vga_inspector_drawn(int calls) {
    vga::Inspector& state = vga::inspector;
    if (state.view.ready_frame < 1) return nullptr;
    vga::Surface surface = state.before;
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
    for (const std::uint8_t part : {rgb.red, rgb.green, rgb.blue}) vga::append_hex_byte(colour, part);
    nlohmann::json setter = nullptr;
    if (const std::optional<vga::Setter> set = state.calls->setter_at(x, y)) {
        setter = {{"play", set->play.empty() ? nlohmann::json() : nlohmann::json(std::string(set->play))},
                  {"call", set->number},
                  {"frame", set->frame}};
    }
    state.pixel = vga::json_text(
        {{"x", x}, {"y", y}, {"attribute", attribute}, {"colour", colour}, {"setter", std::move(setter)}});
    return state.pixel.c_str();
}

}  // extern "C"
