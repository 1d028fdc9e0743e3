#include "web/page/page_door.hpp"

#include <emscripten.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "display/clock.hpp"
#include "display/hex_text.hpp"
#include "display/session.hpp"
#include "player/frame_cursor.hpp"
#include "player/front.hpp"
#include "player/path_player.hpp"
#include "player/producer.hpp"
#include "player/transport.hpp"
#include "demo/foreseen_demo.hpp"
#include "demo/sequence.hpp"
#include "display/timeline.hpp"
#include "command_line/timeline_table.hpp"
#include "command_line/where.hpp"
#include "display/shown_text.hpp"
#include "web/keep/page_keep.hpp"
#include "web/shared/web_keys.hpp"
#include "web/shared/web_picture.hpp"

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(double, web_clock_ms, (), { return performance.now(); });
EM_ASYNC_JS(void, web_give_turn, (double ms), { await vgaPage.giveTurn(ms); });
EM_JS(void, web_player_ready, (), { vgaPage.playerReady(); });
// clang-format on

namespace vga {

// The path without keys as the foresee program found it when the page was
// built (generated/foreseen_demo.cpp).
const ForeseenDemo& foreseen_path_demo();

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
    FramesWritten written;
    std::shared_ptr<std::atomic<bool>> stopping;
    std::uint64_t whole_from = 0;  // of the place it plays from
};

// The production on the page's stack, while one runs.
struct Running {
    std::shared_ptr<std::atomic<bool>> stopping;
    std::uint64_t whole_from = 0;
    std::uint64_t writes_from = 0;
    std::uint64_t at = 0;  // the last present it reached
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
    std::optional<Running> running;
    // The frame the viewer waits for, which a production publishes at once.
    std::atomic<std::uint64_t> awaited{0};
    PathFrames* frames = nullptr;  // the path's, as its productions write them
    // The places the path can be taken up at, while it is the one foreseen.
    const std::vector<DemoPlace>* places = nullptr;
    std::unique_ptr<PathPlayer> path;
    std::unique_ptr<FrameCursor> cursor;
    // The timeline's previews draw their frames apart from the one showing.
    std::unique_ptr<FrameCursor> preview_cursor;
    std::vector<std::uint32_t> preview_pixels = std::vector<std::uint32_t>(PagePreview::width * PagePreview::height);
    PagePreview preview;
    std::string preview_time, preview_scene;
    std::uint64_t preview_wanted = 0;  // the last preview asked for
    // The clip being saved, and the frame it waits for.
    std::optional<PageClip> clip;
    PageClipView clip_view;
    std::string clip_scene, kept_scene;
    bool clip_frame_out = false;  // the page has the clip's front frame
    std::uint64_t kept_wanted = 0;
    // Made once the address's range is settled.
    std::optional<Transport> transport;
    std::optional<Front> front;
    PixelSize room{screen_width, screen_height};  // the stage's, in device pixels
    bool fullscreen = false;
    WebPicture picture;
    std::uint64_t painted_version = 0;  // the picture's version the page has
    bool painted = false;
    PageView view;
    std::string time_text, scene, ticks, link, title, left, speed_text, hover_text, tap_seek, speeds;
    std::uint64_t ticks_version = 0;  // the timeline's version the ticks were written at
    bool ticks_made = false;
    // The address's range, once settled.
    bool range_known = false;
    TransportSettings settings;
    // What the viewer is told of the address when it plays anyway.
    std::string notice;
};

PagePlayer* player = nullptr;

// The names of the plays on the path so far: "rings, spokes, ...".
std::string played_names(const Timeline& timeline) {
    std::string names;
    for (const ScenePlay& play : timeline.plays)
        if (names.find(play.name) == std::string::npos) names += (names.empty() ? "" : ", ") + play.name;
    return names;
}

// Why the address's range cannot be played, as a viewer reads it, or empty.
std::string range_problem(const WebOptions& options, const Timeline& timeline) {
    const RangeChoice choice = choose_range(options.from, options.to, timeline);
    if (choice.error.empty()) return {};
    struct End {
        const char* name;
        const std::optional<Where>& where;
    };
    for (const End end : {End{"start", options.from}, End{"end", options.to}}) {
        if (!end.where) continue;
        const Where& where = *end.where;
        if (!where.ns && !timeline.first_play(where.scene))
            return std::string("The link's ") + end.name + " is the " + where.scene +
                   ", which this path does not play (it plays " + played_names(timeline) + ")";
        if (where.ns && *where.ns > timeline.end_ns)
            return std::string("The link's ") + end.name + " (" + clock_text(*where.ns) + ") is past the end (" +
                   length_text(timeline.end_ns) + ")";
    }
    if (options.from && options.to && choice.range.to_ns < choice.range.from_ns)
        return "The link's end (" + clock_text(choice.range.to_ns) + ") comes before its start (" +
               clock_text(choice.range.from_ns) + ")";
    return "No frame shows between the link's start and its end (one comes every 1/60 s)";
}

// Settles the address's range as the command line does, against the path
// as far as it is produced; false while that is not far enough. A range or
// a moment the path cannot play is told to the viewer, and the page plays
// the whole path instead.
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
    if (const std::string problem = range_problem(options, so_far); !problem.empty()) {
        page.notice = problem + "; the link plays the whole demo instead.";
        return true;
    }
    const RangeChoice choice = choose_range(options.from, options.to, so_far);
    page.settings.from_ns = choice.range.from_ns;
    if (options.to) page.settings.to_ns = choice.range.to_ns;
    if (options.t_ns && *options.t_ns > so_far.end_ns) {
        page.notice = "That time is past the end (" + length_text(so_far.end_ns) +
                      "); the link opens at the start instead.";
        return true;
    }
    // A moment outside the link's range opens at the range's start, as one
    // past the end opens at the start: the range is what the link plays.
    if (options.t_ns && !choice.range.contains(*options.t_ns)) {
        const bool before = *options.t_ns < choice.range.from_ns;
        page.notice = "That time (" + clock_text(*options.t_ns) + ") is " +
                      (before ? "before the link's start (" + clock_text(choice.range.from_ns)
                              : "past the link's end (" + clock_text(choice.range.to_ns)) +
                      "); the link opens at its start instead.";
        return true;
    }
    // A moment opens at the picture current then, as --record at it gives.
    page.settings.open_ns = options.t_ns;
    return true;
}

double pointer_to(const void* data) { return static_cast<double>(reinterpret_cast<std::uintptr_t>(data)); }
double pointer_to(const std::string& text) { return pointer_to(text.c_str()); }

// The play a frame belongs to, for a saved file's name; empty before the
// first play.
std::string play_name_at(const PagePlayer& page, std::uint64_t frame) {
    std::string name;
    for (const ScenePlay& play : page.path->frames().plays())
        if (play.first_frame != 0 && play.first_frame <= frame) name = play.name;
    return name;
}

// The plays as the page's timeline and its list of plays show them, a line
// each: the name (a scene's, a plain word), the first frame, its time, where
// it lies along the timeline and how long it plays.
std::string ticks_text(const std::vector<TickMark>& ticks) {
    std::string text;
    for (const TickMark& tick : ticks)
        text += tick.name + '\t' + std::to_string(tick.frame) + '\t' + tick.time + '\t' + std::to_string(tick.share) +
                '\t' + tick.length + '\n';
    return text;
}

// The speed ladder as the speed menu lists it, a line each, its places the
// values of Control::set_speed.
std::string speeds_text() {
    std::string text;
    for (const long double speed : Transport::speed_ladder) {
        BarState words;
        words.speed = speed;
        text += words.speed_text() + '\n';
    }
    return text;
}

// The transport and its front, once the address's range is settled.
void open_transport(PagePlayer& page, std::int64_t now_ns) {
    page.transport.emplace(*page.path, page.settings);
    page.front.emplace(*page.transport, *page.path, now_ns);
    page.front->room(page.room);
    page.front->set_fullscreen(page.fullscreen);
}

// The view after a crossing at page time `now_ns`.
const PageView* view_at(PagePlayer& page, std::int64_t now_ns) {
    PageView& view = page.view;
    view = PageView{};
    view.time_text = pointer_to(page.time_text);
    view.scene = pointer_to(page.scene);
    view.ticks = pointer_to(page.ticks);
    view.notice = pointer_to(page.notice);
    view.link = pointer_to(page.link);
    view.title = pointer_to(page.title);
    view.left = pointer_to(page.left);
    view.speed_text = pointer_to(page.speed_text);
    view.hover_text = pointer_to(page.hover_text);
    if (page.speeds.empty()) page.speeds = speeds_text();
    view.speeds = pointer_to(page.speeds);
    view.tap_seek = pointer_to(page.tap_seek);
    if (!page.transport) {
        if (!settle_range(page)) return &view;
        open_transport(page, now_ns);
    }
    Transport& transport = *page.transport;
    const std::uint64_t frame = transport.tick(now_ns);
    // Nothing shows until the first frame does.
    if (frame == 0) return &view;
    view.state = 1;
    if (page.cursor->go_to(frame) &&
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
    const FrontView front = page.front->view(now_ns);
    page.time_text = front.time;
    page.scene = bar.scene;
    if (!page.ticks_made || version != page.ticks_version) {
        page.ticks = ticks_text(front.ticks);
        page.ticks_version = version;
        page.ticks_made = true;
    }
    page.link = front.link;
    page.title = front.title;
    page.left = front.left;
    page.speed_text = front.speed;
    page.hover_text = front.hover ? front.hover->words : std::string();
    page.tap_seek = front.tap_seek;
    view.tap_seek_third = front.tap_seek_third;
    view.theatre = front.theatre ? 1 : 0;
    view.bar = front.bar ? 1 : 0;
    view.hint = front.hint ? 1 : 0;
    view.help = front.help ? 1 : 0;
    view.position = front.position;
    if (front.hover) {
        view.hover_frame = static_cast<double>(front.hover->frame);
        view.hover_share = front.hover->share;
    }
    view.picture_x = front.picture.x;
    view.picture_y = front.picture.y;
    view.picture_width = front.picture.width;
    view.picture_height = front.picture.height;
    view.whole = front.whole ? 1 : 0;
    view.fitted = front.fitted ? 1 : 0;
    view.last_ns = static_cast<double>(VirtualClock::present_time(bar.last_frame));
    const PathFrames& frames = page.path->frames();
    const std::optional<PathEnd> end = frames.end();
    view.produced = end && frames.produced() >= end->last_frame ? 1 : 0;
    view.time_text = pointer_to(page.time_text);
    view.scene = pointer_to(page.scene);
    view.ticks = pointer_to(page.ticks);
    view.link = pointer_to(page.link);
    view.title = pointer_to(page.title);
    view.left = pointer_to(page.left);
    view.speed_text = pointer_to(page.speed_text);
    view.hover_text = pointer_to(page.hover_text);
    view.tap_seek = pointer_to(page.tap_seek);
    return &view;
}

// The view after an input, with what the front answered it.
const PageView* answered(PagePlayer& page, std::int64_t now_ns, const FrontAnswer& answer) {
    const PageView* view = view_at(page, now_ns);
    page.view.taken = answer.taken ? 1 : 0;
    page.view.action = static_cast<double>(answer.action);
    return view;
}

std::int64_t ns_of_ms(double ms) { return static_cast<std::int64_t>(ms * 1e6); }

// The page's names of keys, as the control table names them.
std::string_view table_name(std::string_view key) {
    if (key == " ") return "Space";
    if (key == "Escape") return "Esc";
    if (key.starts_with("Arrow")) key.remove_prefix(5);
    return key;
}

// The frame reduced for a preview: each pixel the average of a block.
void reduce(const std::uint32_t* rgba, std::vector<std::uint32_t>& out) {
    constexpr int block = screen_width / PagePreview::width;
    static_assert(block * PagePreview::width == screen_width && block * PagePreview::height == screen_height);
    for (int y = 0; y < PagePreview::height; ++y) {
        for (int x = 0; x < PagePreview::width; ++x) {
            unsigned red = 0, green = 0, blue = 0;
            for (int v = 0; v < block; ++v) {
                const std::uint32_t* row = rgba + (y * block + v) * screen_width + x * block;
                for (int u = 0; u < block; ++u) {
                    red += row[u] & 0xFF;
                    green += row[u] >> 8 & 0xFF;
                    blue += row[u] >> 16 & 0xFF;
                }
            }
            constexpr unsigned count = block * block, half = count / 2;
            out[static_cast<std::size_t>(y * PagePreview::width + x)] =
                (red + half) / count | (green + half) / count << 8 | (blue + half) / count << 16 | 0xFFu << 24;
        }
    }
}

bool modifier_alone(std::string_view key) {
    return key == "Shift" || key == "Control" || key == "Alt" || key == "AltGraph" || key == "Meta" ||
           key == "CapsLock" || key == "NumLock" || key == "ScrollLock" || key == "OS";
}

// A production of the path foreseen from `place`, which checks as it
// reaches each later play's start that the path carries there what was
// foreseen.
PlayPath play_from(const DemoPlace& place, const std::vector<DemoPlace>& places) {
    return [place, &places](DisplaySession& display) {
        DemoStart start{place, [&display, &places, &place](std::size_t play, const SharedVariables& shared) {
                            if (play == place.play) return;  // the place it was taken up at
                            for (const DemoPlace& foreseen : places) {
                                if (foreseen.play != play || foreseen.round != 0) continue;
                                if (display.clock().now() != foreseen.clock_ns ||
                                    display.cursor().row != foreseen.cursor.row ||
                                    display.cursor().column != foreseen.cursor.column ||
                                    display.last_poll_ns() != foreseen.last_poll_ns ||
                                    shared.deg_per_rad.value() != foreseen.shared.deg_per_rad.value() ||
                                    shared.spin_phase.value() != foreseen.shared.spin_phase.value())
                                    throw std::logic_error("the path left the one foreseen");
                            }
                        }};
        return run_demo_from(display, start);
    };
}

// What the page's stack should produce next for the path foreseen: the
// frame the viewer waits for, from the last place before it, unless the
// production running reaches it as soon; when the viewer waits for nothing
// and nothing runs, the preview under the pointer or else the first gap in
// the frames. A production stops where the frames are produced already.
void plan_production(PagePlayer& page) {
    if (!page.places || page.next) return;
    const PathFrames& frames = page.path->frames();
    if (!frames.foreseen()) {
        page.places = nullptr;  // a key changed the path: it is produced from its start
        return;
    }
    const std::uint64_t last = frames.end()->last_frame;
    std::uint64_t wanted = page.transport ? std::clamp<std::uint64_t>(page.transport->frame_wanted(), 1, last) : 1;
    const bool wanted_there = frames.available(wanted);
    page.awaited = wanted_there ? 0 : wanted;
    if (wanted_there) {
        // The production running goes on, up to frames produced already;
        // then a preview the pointer asks for, then the first gap.
        if (page.running) return;
        if (page.preview_wanted && !frames.available(page.preview_wanted))
            wanted = std::min(page.preview_wanted, last);
        else if (page.kept_wanted && !frames.available(page.kept_wanted))
            wanted = std::min(page.kept_wanted, last);
        else
            wanted = frames.produced() + 1;
        if (wanted > last) return;
    }
    const DemoPlace place = place_for(*page.places, wanted);
    if (const std::optional<Running>& running = page.running) {
        // Past the frame it writes it already, published at its next
        // keyframe; before it, it is as near as any if it began at the same
        // place or is past that place's first whole frame.
        const bool heading_there =
            running->writes_from <= wanted &&
            (running->at >= wanted || running->whole_from == place.whole_from || running->at + 1 >= place.whole_from);
        if (heading_there) return;
        *running->stopping = true;
    }
    Production job;
    job.frames = page.frames;
    job.play = play_from(place, *page.places);
    job.presses = page.path->presses();
    job.written = {std::max<std::uint64_t>(1, frames.gap_start(wanted, place.whole_from)), true, &page.awaited};
    job.stopping = std::make_shared<std::atomic<bool>>(false);
    job.whole_from = place.whole_from;
    page.next = std::move(job);
}

}  // namespace

void play_on_page(const WebOptions& options) {
    PagePlayer page(options);
    player = &page;
    const StartProducer start = [&page](PathFrames& frames, const PlayPath& play, std::vector<ScheduledKey> presses,
                                        std::uint64_t kept) -> std::unique_ptr<ProducerRun> {
        auto stopping = std::make_shared<std::atomic<bool>>(false);
        // The path changed: what runs is no longer the path's.
        if (page.running) *page.running->stopping = true;
        page.frames = &frames;
        page.next = Production{&frames, play, std::move(presses), {kept, true}, stopping, 0};
        return std::make_unique<SliceRun>(stopping);
    };
    page.path = std::make_unique<PathPlayer>([](DisplaySession& display) { return run_demo(display); },
                                             options.presses, changes_path, start);
    // The path without the skip key is known ahead: any part of it is
    // produced from the nearest place before it.
    if (std::none_of(options.presses.begin(), options.presses.end(),
                     [](const ScheduledKey& press) { return changes_path(press.key); })) {
        const ForeseenDemo& demo = foreseen_path_demo();
        page.path->foresee({demo.timeline, demo.last_poll_ns});
        page.places = &demo.places;
        page.next.reset();  // the scheduler begins where the viewer looks
        if (settle_range(page)) open_transport(page, ns_of_ms(web_clock_ms()));
    }
    page.cursor = std::make_unique<FrameCursor>(page.path->frames());
    page.preview_cursor = std::make_unique<FrameCursor>(page.path->frames());
    web_player_ready();

    double slice_began = web_clock_ms();
    const AtPresent at_present = [&page, &slice_began](std::uint64_t index) {
        page.running->at = index;
        // The frame the viewer waited for is there: the page shows it now
        // rather than at the slice's end.
        const bool awaited_there = page.awaited != 0 && page.path->frames().available(page.awaited);
        if (!awaited_there && web_clock_ms() - slice_began < slice_ms) return;
        web_give_turn(0);
        slice_began = web_clock_ms();
        plan_production(page);
    };
    for (;;) {
        plan_production(page);
        if (!page.next) {
            web_give_turn(idle_ms);
            continue;
        }
        const Production job = std::move(*page.next);
        page.next.reset();
        slice_began = web_clock_ms();
        page.running = Running{job.stopping, job.whole_from, job.written.from, 0};
        produce_path(*job.frames, job.play, job.presses, job.written, *job.stopping, at_present);
        page.running.reset();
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

// A control of the page's own (its buttons, its speed slider).
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_control(int control, double value, double now_ms) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    const std::int64_t now = vga::ns_of_ms(now_ms);
    vga::FrontAnswer answer;
    if (page.front) answer = page.front->control({static_cast<vga::Control>(control), value}, now);
    return vga::answered(page, now, answer);
}

// A key event: its `key` value and the modifiers (1 Ctrl, 2 Alt, 4 Shift),
// and whether the key is held down (8).
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_key(const char* key_value, int flags, double now_ms) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    const std::int64_t now = vga::ns_of_ms(now_ms);
    const std::string_view key = key_value;
    const vga::KeyModifiers held{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    vga::FrontAnswer answer;
    if (page.front) {
        // A character comes with Shift already in it.
        const bool character =
            key.size() == 1 || (!key.empty() && static_cast<unsigned char>(key[0]) >= 0x80 && key.size() <= 4);
        vga::KeyModifiers chord_modifiers = held;
        if (character) chord_modifiers.shift = false;
        vga::FrontKey press;
        press.control = vga::control_for(vga::Door::page, {vga::table_name(key), chord_modifiers});
        if (!press.control) press.demo_key = vga::key_for_event({key, held.ctrl, held.alt, held.shift});
        press.modifier_alone = vga::modifier_alone(key);
        press.repeat = (flags & 8) != 0;
        answer = page.front->press(press, now);
        // The browser keeps its own shortcuts: Ctrl with a key, F1 to F12,
        // though the demo reads them too.
        const bool function_key = key.size() >= 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9';
        if (!press.control && press.demo_key && (held.ctrl || function_key)) answer.taken = false;
    }
    return vga::answered(page, now, answer);
}

// The pointer: `kind` 0 moved over the page, 1 a click on the picture
// (`value` the clicks of the series), 2 a click anywhere (taken while it
// closes the help), 3 a finger's tap on third `value` of the picture, 4 on
// the timeline at `value` of `span` (a negative `value`: it left it), 5 a
// click or drag there, 6 the wheel (`value` away from the viewer or back),
// 7 the viewer is on the bar (`value` 1) or left it (0), 8 a finger left
// the timeline.
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_pointer(int kind, double value, double span, double now_ms) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    const std::int64_t now = vga::ns_of_ms(now_ms);
    vga::FrontAnswer answer;
    if (vga::Front* front = page.front ? &*page.front : nullptr) {
        const auto along = static_cast<std::int64_t>(value);
        const auto whole_span = static_cast<std::int64_t>(span);
        switch (kind) {
            case 0: front->pointer_moved(now); break;
            case 1: answer = front->click_picture(static_cast<int>(value), now); break;
            case 2: answer.taken = front->click_anywhere(now); break;
            case 3: front->tap(static_cast<int>(value), now); break;
            case 4: front->hover(along >= 0 ? std::optional<std::int64_t>(along) : std::nullopt, whole_span, now); break;
            case 5: front->seek_timeline(along, whole_span, now); break;
            case 6: front->wheel(static_cast<int>(value), now); break;
            case 7: front->hold_bar(value != 0); break;
            case 8: front->lift(now); break;
            default: break;
        }
    }
    return vga::answered(page, now, answer);
}

// The stage's size in device pixels, and whether it fills the screen.
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_room(double width, double height, int fullscreen, double now_ms) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    page.room = {static_cast<int>(width), static_cast<int>(height)};
    page.fullscreen = fullscreen != 0;
    if (page.front) {
        page.front->room(page.room);
        page.front->set_fullscreen(page.fullscreen);
    }
    return vga::view_at(page, vga::ns_of_ms(now_ms));
}

// The preview of frame `frame` for the timeline, drawn apart from the
// frame showing; its pixels are 0 while that frame is not produced.
EMSCRIPTEN_KEEPALIVE const vga::PagePreview* vga_preview(double frame) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    vga::PagePreview& preview = page.preview;
    preview = vga::PagePreview{};
    const std::uint64_t wanted = frame >= 1 ? static_cast<std::uint64_t>(frame) : 1;
    preview.frame = static_cast<double>(wanted);
    page.preview_wanted = wanted;
    if (!page.preview_cursor->go_to(wanted)) return &preview;
    static vga::WebPicture picture;
    vga::reduce(picture.of(page.preview_cursor->picture()), page.preview_pixels);
    preview.pixels = static_cast<double>(reinterpret_cast<std::uintptr_t>(page.preview_pixels.data()));
    page.preview_time = vga::frame_time_text(wanted);
    // The play the frame belongs to: the last one begun at or before it.
    page.preview_scene.clear();
    for (const vga::ScenePlay& play : page.path->frames().plays())
        if (play.first_frame <= wanted) page.preview_scene = play.name;
    preview.time_text = vga::pointer_to(page.preview_time);
    preview.scene = vga::pointer_to(page.preview_scene);
    return &preview;
}

// A moment the address's #t= names after the page opened ("83.5",
// "1:23.5"): the picture current then, as ?t= opens at.
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_seek_moment(const char* text, double now_ms) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    const std::int64_t now = vga::ns_of_ms(now_ms);
    if (page.transport) {
        std::string why;
        const std::optional<vga::Where> where = vga::parse_where(text, why);
        const vga::Timeline so_far = page.path->frames().timeline();
        if (!where || !where->ns || !why.empty()) {
            page.notice = "That is not a time the player knows (" + vga::shown(text) +
                          "); write it as seconds or minutes and seconds, such as #t=83.5 or #t=1:23.5.";
        } else if (so_far.complete && *where->ns > so_far.end_ns) {
            page.notice = "That time is past the end (" + vga::length_text(so_far.end_ns) + "); the picture stays.";
        } else {
            page.notice.clear();
            page.transport->apply({vga::Control::seek_frame, static_cast<double>(vga::frame_at_time(*where->ns))}, now);
        }
    }
    return vga::view_at(page, now);
}

// The picture showing, for the page to save as a PNG; null before the
// first frame shows.
EMSCRIPTEN_KEEPALIVE const vga::PageKept* vga_picture() {
    if (!vga::player || !vga::player->transport || vga::player->cursor->frame() == 0) return nullptr;
    vga::PagePlayer& page = *vga::player;
    static vga::PngParts parts;
    static vga::PageKept kept;
    const std::uint64_t frame = page.cursor->frame();
    parts = vga::png_parts(page.cursor->picture());
    page.kept_scene = vga::play_name_at(page, frame);
    kept.header = vga::pointer_to(parts.header.data());
    kept.palette = vga::pointer_to(parts.palette.data());
    kept.rows = vga::pointer_to(parts.rows.data());
    kept.rows_size = static_cast<double>(parts.rows.size());
    kept.scene = vga::pointer_to(page.kept_scene);
    kept.hundredths = static_cast<double>(vga::frame_hundredths(frame));
    return &kept;
}

EMSCRIPTEN_KEEPALIVE const vga::PageClipView* vga_clip_step();

// Begins a clip: `kind` 0 the scene play showing, 1 from frame `from` to
// frame `to` (each at its time as the bar writes it, which --from and --to
// take back). Returns the first step's view, or null without a frame.
EMSCRIPTEN_KEEPALIVE const vga::PageClipView* vga_clip_start(int kind, double from, double to) {
    if (!vga::player || !vga::player->transport || vga::player->cursor->frame() == 0) return nullptr;
    vga::PagePlayer& page = *vga::player;
    const vga::PathFrames& frames = page.path->frames();
    const vga::Timeline timeline = frames.timeline();
    vga::FrameRange range;
    std::string scene;
    if (kind == 0) {
        const std::uint64_t showing = page.cursor->frame();
        const vga::ScenePlay* at = nullptr;
        for (const vga::ScenePlay& play : timeline.plays)
            if (play.first_frame != 0 && play.first_frame <= showing) at = &play;
        if (!at) return nullptr;
        range = {at->start_ns, at->end_ns};
        scene = at->name;
    } else {
        const auto first = static_cast<std::uint64_t>(std::max(1.0, std::min(from, to)));
        const auto last = static_cast<std::uint64_t>(std::max(1.0, std::max(from, to)));
        range = {vga::frame_hundredths(first) * 10'000'000, vga::frame_hundredths(last) * 10'000'000};
        scene = vga::play_name_at(page, first);
    }
    page.clip_scene = scene;
    page.clip_view.from_hundredths = static_cast<double>((range.from_ns + 9'999'999) / 10'000'000);
    page.clip_view.to_hundredths = static_cast<double>((range.to_ns + 9'999'999) / 10'000'000);
    page.clip.emplace(frames, range, timeline.end_ns);
    page.clip_frame_out = false;
    return vga_clip_step();
}

// The clip's next step: the page has compressed the frame of the step
// before, if any.
EMSCRIPTEN_KEEPALIVE const vga::PageClipView* vga_clip_step() {
    if (!vga::player || !vga::player->clip) return nullptr;
    vga::PagePlayer& page = *vga::player;
    vga::PageClip& clip = *page.clip;
    if (page.clip_frame_out) clip.pop();
    page.clip_frame_out = false;
    vga::PageClipView& view = page.clip_view;
    view.state = view.pixels = view.left = view.top = view.width = view.height = view.delay = 0;
    view.scene = vga::pointer_to(page.clip_scene);
    const vga::PageClip::Step step = clip.step();
    view.share = clip.share();
    page.kept_wanted = step == vga::PageClip::Step::waiting ? clip.wanted() : 0;
    switch (step) {
        case vga::PageClip::Step::waiting: view.state = 0; break;
        case vga::PageClip::Step::frame: {
            const vga::GifFrame& frame = clip.front();
            view.state = 1;
            view.pixels = vga::pointer_to(frame.pixels.data());
            view.left = frame.left;
            view.top = frame.top;
            view.width = frame.width;
            view.height = frame.height;
            view.delay = frame.delay;
            page.clip_frame_out = true;
            break;
        }
        case vga::PageClip::Step::done: view.state = 2; break;
        case vga::PageClip::Step::empty: view.state = 3; break;
    }
    return &view;
}

// The clip is saved or given up.
EMSCRIPTEN_KEEPALIVE void vga_clip_stop() {
    if (!vga::player) return;
    vga::player->clip.reset();
    vga::player->kept_wanted = 0;
}

// The path's keys as they stand, for the inspector's worker, a line each:
// the virtual time in nanoseconds, a tab and the key's bytes in hexadecimal.
EMSCRIPTEN_KEEPALIVE const char* vga_presses() {
    static std::string text;
    text.clear();
    if (!vga::player) return text.c_str();
    for (const vga::ScheduledKey& press : vga::player->path->presses()) {
        text += std::to_string(press.at_ns) + '\t';
        for (const char byte : press.key) vga::append_hex_byte(text, static_cast<unsigned char>(byte));
        text += '\n';
    }
    return text.c_str();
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
