#include "web/web_player.hpp"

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
EM_JS(void, web_player_ready, (double speed, int loop), { vgaPage.playerReady(speed, loop); });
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
struct Job {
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
    std::optional<Job> next;
    std::unique_ptr<PathPlayer> path;
    std::unique_ptr<FrameCursor> cursor;
    WebPicture picture;
    std::string plays_json;
    // The address's range, once settled: its first and last frame (0: the
    // path's end), or why there is none.
    bool range_known = false;
    std::uint64_t first_frame = 1;
    std::uint64_t last_frame = 0;
    std::uint64_t open_frame = 1;  // where the page opens: the first frame, or ?t=
    std::string range_error;
};

PagePlayer* player = nullptr;

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// The path's timeline as far as it is produced.
Timeline timeline_so_far(const PathFrames& frames) {
    const std::vector<PlayMark> plays = frames.plays();
    const std::optional<PathEnd> end = frames.end();
    Timeline timeline;
    timeline.presents = end ? end->last_frame : frames.produced();
    timeline.end_ns = end ? end->end_ns : VirtualClock::present_time(timeline.presents);
    timeline.complete = end.has_value();
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const bool last = i + 1 == plays.size();
        ScenePlay play;
        play.number = static_cast<int>(i + 1);
        play.name = plays[i].name;
        play.start_ns = plays[i].start_ns;
        play.end_ns = last ? timeline.end_ns : plays[i + 1].start_ns;
        play.presents = (last ? timeline.presents + 1 : plays[i + 1].first_frame) - plays[i].first_frame;
        play.ended = !last || end.has_value();
        timeline.plays.push_back(std::move(play));
    }
    return timeline;
}

// Settles the address's range as the command line does, against the path
// as far as it is produced; false while that is not far enough.
bool settle_range(PagePlayer& page) {
    if (page.range_known) return true;
    const WebOptions& options = page.options;
    if (!options.from && !options.to && !options.t_ns) {
        page.range_known = true;
        return true;
    }
    const Timeline so_far = timeline_so_far(page.path->frames());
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
    page.first_frame = VirtualClock::first_present_from(choice.range.from_ns);
    if (options.to) page.last_frame = frame_at_time(choice.range.to_ns);
    // A moment opens at the picture current then, as --record at it gives.
    page.open_frame = page.first_frame;
    if (options.t_ns) page.open_frame = std::max(page.first_frame, frame_at_time(*options.t_ns));
    return true;
}

}  // namespace

void play_on_page(const WebOptions& options) {
    PagePlayer page(options);
    player = &page;
    const StartProducer start = [&page](PathFrames& frames, const PlayPath& play, std::vector<ScheduledKey> presses,
                                        std::uint64_t kept) -> std::unique_ptr<ProducerRun> {
        auto stopping = std::make_shared<std::atomic<bool>>(false);
        page.next = Job{&frames, play, std::move(presses), kept, stopping};
        return std::make_unique<SliceRun>(stopping);
    };
    page.path = std::make_unique<PathPlayer>([](DisplaySession& display) { return run_demo(display); },
                                             options.presses, start);
    page.cursor = std::make_unique<FrameCursor>(page.path->frames());
    web_player_ready(static_cast<double>(options.speed), options.loop ? 1 : 0);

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
        const Job job = std::move(*page.next);
        page.next.reset();
        slice_began = web_clock_ms();
        produce_path(*job.frames, job.play, job.presses, job.kept, *job.stopping, at_present);
        job.frames->rethrow_failure();
    }
}

}  // namespace vga

// What the page asks, between the producer's slices.
extern "C" {

// The RGBA picture of frame `frame`, or null while it is not produced.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* vga_frame(double frame) {
    if (!vga::player) return nullptr;
    if (!vga::player->cursor->go_to(static_cast<std::uint64_t>(frame))) return nullptr;
    return vga::player->picture.of(vga::player->cursor->picture());
}

// Frames 0 to this one can be shown.
EMSCRIPTEN_KEEPALIVE double vga_produced() {
    return vga::player ? static_cast<double>(vga::player->path->frames().produced()) : 0;
}

// The path's last frame once it is known, else 0.
EMSCRIPTEN_KEEPALIVE double vga_last_frame() {
    if (!vga::player) return 0;
    const std::optional<vga::PathEnd> end = vga::player->path->frames().end();
    return end ? static_cast<double>(end->last_frame) : 0;
}

EMSCRIPTEN_KEEPALIVE double vga_present_time(double frame) {
    return static_cast<double>(vga::VirtualClock::present_time(static_cast<std::uint64_t>(frame)));
}

EMSCRIPTEN_KEEPALIVE double vga_frame_at_time(double ns) {
    return static_cast<double>(vga::frame_at_time(static_cast<std::uint64_t>(ns)));
}

// The scene plays begun so far, as JSON: [{"name": ..., "frame": ..., "ns": ...}].
EMSCRIPTEN_KEEPALIVE const char* vga_plays() {
    std::string& json = vga::player->plays_json;
    json = "[";
    for (const vga::PlayMark& play : vga::player->path->frames().plays()) {
        if (json.size() > 1) json += ',';
        json += "{\"name\":\"" + vga::escaped(play.name) + "\",\"frame\":" + std::to_string(play.first_frame) +
                ",\"ns\":" + std::to_string(play.start_ns) + "}";
    }
    json += ']';
    return json.c_str();
}

// Whether the address's range is settled: 1 when it is (see
// vga_range_first and vga_range_last), 0 while the path produced so far
// does not tell yet, -1 when it has no frame (vga_range_error says why).
EMSCRIPTEN_KEEPALIVE int vga_range() {
    if (!vga::player || !vga::settle_range(*vga::player)) return 0;
    return vga::player->range_error.empty() ? 1 : -1;
}
EMSCRIPTEN_KEEPALIVE double vga_range_first() { return static_cast<double>(vga::player->first_frame); }
EMSCRIPTEN_KEEPALIVE double vga_range_open() { return static_cast<double>(vga::player->open_frame); }
EMSCRIPTEN_KEEPALIVE double vga_range_last() { return static_cast<double>(vga::player->last_frame); }
EMSCRIPTEN_KEEPALIVE const char* vga_range_error() { return vga::player->range_error.c_str(); }

// A key typed while frame `frame` showed; whether it changed the path.
EMSCRIPTEN_KEEPALIVE int vga_press(const char* key, int flags, double frame) {
    const vga::WebKeyEvent event{key, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    const std::optional<std::string> typed = vga::key_for_event(event);
    if (!typed || !vga::player) return 0;
    return vga::player->path->press(*typed, static_cast<std::uint64_t>(frame)) ? 1 : 0;
}

// The viewer goes to frame `frame`: keys typed at it or later leave the path.
EMSCRIPTEN_KEEPALIVE void vga_seek(double frame) {
    if (vga::player) vga::player->path->seek(static_cast<std::uint64_t>(frame));
}

}  // extern "C"
