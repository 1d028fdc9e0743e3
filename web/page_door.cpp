#include "web/page_door.hpp"

#include <emscripten.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/clock.hpp"
#include "player/frame_cursor.hpp"
#include "player/path_player.hpp"
#include "player/producer.hpp"
#include "player/transport.hpp"
#include "sequencer/sequence.hpp"
#include "display/timeline.hpp"
#include "command_line/timeline_table.hpp"
#include "command_line/where.hpp"
#include "web/web_keys.hpp"
#include "web/web_picture.hpp"

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(double, web_clock_ms, (), { return performance.now(); });
EM_ASYNC_JS(void, web_give_turn, (double ms), { await vgaPage.giveTurn(ms); });
EM_JS(void, web_player_ready, (), { vgaPage.playerReady(); });
// clang-format on

namespace vga {

namespace {

// The producer plays this long at a time before the page gets its turn, so
// the page keeps its frame rate while the path is produced ahead.
constexpr double slice_ms = 8.0;
// How long the producer waits for work once the path is produced.
constexpr double idle_ms = 50.0;

// A production asked for, which the page's one stack takes up when the run
// before it has stopped.
struct Production {
    PathFrames* frames = nullptr;
    PlayPath play;
    std::vector<ScheduledKey> presses;
    std::uint64_t kept = 0;
    std::shared_ptr<std::atomic<bool>> stopping;
};

class SliceRun final : public ProducerRun {
public:
    explicit SliceRun(std::shared_ptr<std::atomic<bool>> stopping) : stopping_(std::move(stopping)) {}
    ~SliceRun() override { *stopping_ = true; }
    SliceRun(const SliceRun&) = delete;
    SliceRun& operator=(const SliceRun&) = delete;

private:
    std::shared_ptr<std::atomic<bool>> stopping_;
};

struct PagePlayer {
    explicit PagePlayer(const WebOptions& address) : options(address) {}
    const WebOptions& options;
    std::optional<Production> next;
    std::unique_ptr<PathPlayer> path;
    std::unique_ptr<FrameCursor> cursor;
    // Made once the address's range is settled.
    std::optional<Transport> transport;
    WebPicture picture;
    std::uint64_t painted_version = 0;  // the picture's version the page has
    bool painted = false;
    PageView view;
    std::string time_text, scene, ticks, error;
    std::uint64_t ticks_version = 0;  // the timeline's version the ticks were written at
    bool ticks_made = false;
    // The address's range, once settled, or why there is none.
    bool range_known = false;
    TransportSettings settings;
    std::string range_error;
};

PagePlayer* player = nullptr;

// Settles the address's range as the command line does, against the path
// as far as it is produced; false while that is not far enough.
bool settle_range(PagePlayer& page) {
    if (page.range_known) return true;
    const WebOptions& options = page.options;
    page.settings.speed = options.speed;
    page.settings.loop = options.loop;
    if (!options.from && !options.to && !options.t_ns) {
        page.range_known = true;
        return true;
    }
    const Timeline so_far = page.path->frames().timeline();
    const bool moment_reached = !options.t_ns || so_far.end_ns >= *options.t_ns;
    if (!so_far.complete && !(range_settled(options.from, options.to, so_far) && moment_reached)) return false;
    page.range_known = true;
    const RangeChoice choice = choose_range(options.from, options.to, so_far);
    if (!choice.error.empty()) {
        page.range_error = choice.error;
        // The page's options go without the command line's dashes.
        for (const char* option : {"--from", "--to"})
            for (std::size_t at = page.range_error.find(option); at != std::string::npos;
                 at = page.range_error.find(option))
                page.range_error.erase(at, 2);
        return true;
    }
    if (options.t_ns && *options.t_ns > so_far.end_ns) {
        page.range_error = "t: " + seconds_text(*options.t_ns) + " s lies past the end of the path (" +
                           seconds_text(so_far.end_ns) + " s)";
        return true;
    }
    page.settings.from_ns = choice.range.from_ns;
    if (options.to) page.settings.to_ns = choice.range.to_ns;
    // A moment opens at the picture current then, as --record at it gives.
    page.settings.open_ns = options.t_ns;
    return true;
}

double pointer_to(const std::string& text) { return static_cast<double>(reinterpret_cast<std::uintptr_t>(text.c_str())); }

// The plays as the page's timeline marks them, a line each: the name (a
// scene's, a plain word), the first frame and the start as the bar writes it.
std::string ticks_text(const std::vector<PlayTick>& ticks) {
    std::string text;
    for (const PlayTick& tick : ticks)
        text += tick.name + '\t' + std::to_string(tick.frame) + '\t' + clock_text(tick.start_ns) + '\n';
    return text;
}

// The view after a crossing at page time `now_ns`.
const PageView* view_at(PagePlayer& page, std::int64_t now_ns) {
    PageView& view = page.view;
    view = PageView{};
    view.time_text = pointer_to(page.time_text);
    view.scene = pointer_to(page.scene);
    view.ticks = pointer_to(page.ticks);
    view.error = pointer_to(page.error);
    if (!page.transport) {
        if (!settle_range(page)) return &view;
        if (!page.range_error.empty()) {
            page.error = page.range_error;
            view.error = pointer_to(page.error);
            view.state = -1;
            return &view;
        }
        page.transport.emplace(*page.path, page.settings);
    }
    Transport& transport = *page.transport;
    const std::uint64_t frame = transport.tick(now_ns);
    view.state = 1;
    if (frame != 0 && page.cursor->go_to(frame) &&
        (!page.painted || page.cursor->picture().version() != page.painted_version)) {
        view.picture = static_cast<double>(reinterpret_cast<std::uintptr_t>(page.picture.of(page.cursor->picture())));
        page.painted_version = page.cursor->picture().version();
        page.painted = true;
    }
    const BarState bar = transport.bar();
    view.frame = static_cast<double>(bar.frame);
    view.time_ns = static_cast<double>(bar.time_ns);
    view.first_frame = static_cast<double>(bar.first_frame);
    view.last_frame = static_cast<double>(bar.last_frame);
    view.total_known = bar.total_known ? 1 : 0;
    view.paused = bar.paused ? 1 : 0;
    view.ended = bar.ended ? 1 : 0;
    view.loop = bar.loop ? 1 : 0;
    view.speed = static_cast<double>(bar.speed);
    for (std::size_t step = 0; step < Transport::speed_ladder.size(); ++step)
        if (Transport::speed_ladder[step] == bar.speed) view.speed_step = static_cast<double>(step);
    const std::uint64_t version = transport.timeline_version();
    view.timeline_version = static_cast<double>(version);
    page.time_text = bar.time_text();
    page.scene = bar.scene;
    if (!page.ticks_made || version != page.ticks_version) {
        page.ticks = ticks_text(bar.ticks);
        page.ticks_version = version;
        page.ticks_made = true;
    }
    view.time_text = pointer_to(page.time_text);
    view.scene = pointer_to(page.scene);
    view.ticks = pointer_to(page.ticks);
    return &view;
}

std::int64_t ns_of_ms(double ms) { return static_cast<std::int64_t>(ms * 1e6); }

// The page's names of keys, as the control table names them.
std::string_view table_name(std::string_view key) {
    if (key == " ") return "Space";
    if (key == "Escape") return "Esc";
    if (key.starts_with("Arrow")) key.remove_prefix(5);
    return key;
}

bool modifier_alone(std::string_view key) {
    return key == "Shift" || key == "Control" || key == "Alt" || key == "AltGraph" || key == "Meta" ||
           key == "CapsLock" || key == "NumLock" || key == "ScrollLock" || key == "OS";
}

}  // namespace

void play_on_page(const WebOptions& options) {
    PagePlayer page(options);
    player = &page;
    const StartProducer start = [&page](PathFrames& frames, const PlayPath& play, std::vector<ScheduledKey> presses,
                                        std::uint64_t kept) -> std::unique_ptr<ProducerRun> {
        auto stopping = std::make_shared<std::atomic<bool>>(false);
        page.next = Production{&frames, play, std::move(presses), kept, stopping};
        return std::make_unique<SliceRun>(stopping);
    };
    page.path = std::make_unique<PathPlayer>([](DisplaySession& display) { return run_demo(display); },
                                             options.presses, changes_path, start);
    page.cursor = std::make_unique<FrameCursor>(page.path->frames());
    web_player_ready();

    double slice_began = web_clock_ms();
    const std::function<void()> at_present = [&slice_began] {
        if (web_clock_ms() - slice_began < slice_ms) return;
        web_give_turn(0);
        slice_began = web_clock_ms();
    };
    for (;;) {
        if (!page.next) {
            web_give_turn(idle_ms);
            continue;
        }
        const Production job = std::move(*page.next);
        page.next.reset();
        slice_began = web_clock_ms();
        produce_path(*job.frames, job.play, job.presses, job.kept, *job.stopping, at_present);
        job.frames->rethrow_failure();
    }
}

}  // namespace vga

// What the page asks, between the producer's slices: each call returns the
// view (PageView) after it, or null before the program is ready.
extern "C" {

EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_tick(double now_ms) {
    return vga::player ? vga::view_at(*vga::player, vga::ns_of_ms(now_ms)) : nullptr;
}

// A control of the page's own (its buttons, its timeline, its slider).
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_control(int control, double value, double now_ms) {
    if (!vga::player) return nullptr;
    if (vga::player->transport)
        vga::player->transport->apply({static_cast<vga::Control>(control), value}, vga::ns_of_ms(now_ms));
    return vga::view_at(*vga::player, vga::ns_of_ms(now_ms));
}

// A key event: its `key` value and the modifiers (1 Ctrl, 2 Alt, 4 Shift).
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_key(const char* key_value, int flags, double now_ms) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    const std::int64_t now = vga::ns_of_ms(now_ms);
    const std::string_view key = key_value;
    const vga::KeyModifiers held{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    bool taken = false, fullscreen = false;
    if (page.transport) {
        vga::Transport& transport = *page.transport;
        // A character comes with Shift already in it.
        const bool character =
            key.size() == 1 || (!key.empty() && static_cast<unsigned char>(key[0]) >= 0x80 && key.size() <= 4);
        vga::KeyModifiers chord_modifiers = held;
        if (character) chord_modifiers.shift = false;
        const std::optional<vga::ControlCall> call =
            vga::control_for(vga::Door::page, {vga::table_name(key), chord_modifiers});
        const bool door_own = call && call->control == vga::Control::toggle_fullscreen;
        if (transport.holding() && !door_own) {
            // Like a PC, the key that ends the pause goes nowhere else.
            if (!vga::modifier_alone(key)) transport.end_hold(now);
            taken = true;
        } else if (call) {
            taken = true;
            if (door_own) {
                fullscreen = true;
            } else {
                transport.apply(*call, now);
            }
        } else if (const std::optional<std::string> typed = vga::key_for_event({key, held.ctrl, held.alt, held.shift})) {
            transport.type(*typed);
            // The browser keeps its own shortcuts: Ctrl with a key, F1 to F12.
            const bool function_key = key.size() >= 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9';
            taken = !held.ctrl && !function_key;
        }
    }
    const vga::PageView* view = vga::view_at(page, now);
    page.view.taken = taken ? 1 : 0;
    page.view.fullscreen = fullscreen ? 1 : 0;
    return view;
}

// The page's controls from the one table, a line each:
// "NAME\tNUMBER\tKEYS\tWORDS" (KEYS empty for a button alone), the page's
// timeline and speed slider as "seek-frame" and "set-speed", and the demo's
// key last as "demo\t\tKEYS\tWORDS".
EMSCRIPTEN_KEEPALIVE const char* vga_help() {
    static std::string help;
    help.clear();
    const auto line = [](std::string_view name, int number, std::string_view keys, std::string_view words) {
        help += std::string(name) + '\t' + (number >= 0 ? std::to_string(number) : "") + '\t' + std::string(keys) +
                '\t' + std::string(words) + '\n';
    };
    for (const vga::ControlRow& row : vga::control_rows())
        line(row.name, static_cast<int>(row.control), row.page_keys, row.words);
    line("seek-frame", static_cast<int>(vga::Control::seek_frame), "", "the timeline");
    line("set-speed", static_cast<int>(vga::Control::set_speed), "", "the speed");
    line("demo", -1, vga::demo_key_keys, vga::demo_key_words);
    return help.c_str();
}

}  // extern "C"
