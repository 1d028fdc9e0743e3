// Entry point: the command line read and its places settled on the path,
// the platform behind the door, the run and its outputs, and the exit.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display.hpp"
#include "display/shown_text.hpp"
#include "output/distinct_outputs.hpp"
#include "output/output_file.hpp"
#include "output/pending_outputs.hpp"
#include "output/ran_out.hpp"
#include "numeric/fatal.hpp"
#include "display/session.hpp"
#include "output/snapshot.hpp"
#include "stats/calls_output.hpp"
#include "stats/stats_output.hpp"
#include "stats/run_summary.hpp"
#if VGA_WINDOW
#include "host/window_loader.hpp"
#include "player/path_player.hpp"
#endif
#if defined(VGA_MARGIN)
#include "numeric/shadow.hpp"
#endif
#if VGA_RECORD
#include "record/recorder.hpp"
#endif
#include "command_line/options.hpp"
#include "command_line/output_options.hpp"
#include "record/record_format.hpp"
#include "sequencer/path_timeline.hpp"
#include "sequencer/sequence.hpp"
#include "command_line/standard_streams.hpp"
#include "workers/memory_limit.hpp"
#include "workers/stacks.hpp"

namespace {

#if VGA_RECORD
// Learns the length of the path for the progress line (only a terminal
// shows it), and opens the encoder; where the recording goes is checked
// with the other outputs.
std::unique_ptr<vga::Recorder> start_recording(const vga::Options& options) {
    vga::RecordSettings settings;
    settings.file = options.record_path;
    settings.format = *vga::record_format_of(options.record_path);
    settings.scale = options.record_scale != 0 ? options.record_scale : vga::default_record_scale(settings.format);
    settings.quality = options.record_quality.value_or(vga::default_video_quality(settings.format));
    settings.range = options.range;

    const bool terminal = isatty(STDERR_FILENO) == 1;
    std::optional<vga::RecordingLength> length;
    if (terminal) {
        const vga::Timeline path = vga::path_timeline(options.presses);
        length = vga::length_in_range(path.presents, path.end_ns, options.range);
    }
    auto progress = std::make_unique<vga::Progress>(std::cerr, terminal, length, settings.file);
    return vga::within_limits("cannot record " + vga::shown(settings.file), [&] {
        return std::make_unique<vga::Recorder>(vga::make_frame_sink(settings), options.range, std::move(progress),
                                               settings.file);
    });
}
#endif

// Every output of the table, checked together before anything is written:
// places shared or of the wrong kind refused (status 2), then the folders
// of the single files for whether they can be written (status 1), so that
// a bad path costs no run. A folder output checks its own when it is made.
void check_outputs(const vga::Options& options) {
    const std::vector<vga::PlannedOutput> outputs = vga::planned_outputs(options);
    vga::refuse_shared_places(outputs);
    for (const vga::PlannedOutput& output : outputs) {
        if (output.kind == vga::OutputKind::stream || output.kind == vga::OutputKind::file)
            vga::check_output_folder(output.path);
    }
}

// A headless run that stops after present `last_frame` (0: runs to its end),
// as a window closed there stopped the path it showed.
class HeadlessUntil final : public vga::Platform {
public:
    explicit HeadlessUntil(std::uint64_t last_frame) : last_frame_(last_frame) {}
    void open() override {}
    void present(const vga::Surface&, std::uint64_t index, std::uint64_t) override {
        if (last_frame_ != 0 && index >= last_frame_) throw vga::ProgramExit{0};
    }
    void pump_events(vga::KeyQueue&) override {}
    void close() override {}

private:
    std::uint64_t last_frame_;
};

// A headless run tells a user at a terminal what it did; scripts, whose
// standard error is no terminal, keep their quiet. A recording has its own
// line, and --stats its table.
void tell_what_was_played(const vga::Options& options, const vga::DisplaySession& display,
                          std::chrono::steady_clock::time_point started) {
    if (!options.headless || !options.record_path.empty() || options.stats_table || isatty(STDERR_FILENO) != 1)
        return;
    const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started);
    std::cerr << vga::run_summary(display.plays().size(), display.clock().presents_taken(), display.clock().now(),
                                  wall.count())
              << "\n";
}

// `say_what_was_played`: a run the user asked for headless, not the one
// that writes a window's stats afterwards.
int run(const vga::Options& options, std::uint64_t last_frame = 0, bool say_what_was_played = false) {
    const auto started = std::chrono::steady_clock::now();
    vga::remove_outputs_on_stop_signals();
    check_outputs(options);
    std::optional<vga::SnapshotWriter> snapshots;
    if (!options.snapshot_directory.empty()) snapshots.emplace(options.snapshot_directory, options.range);

    if (!options.headless) throw vga::FatalError("vgademo: this build has no window; it plays only with --headless");
    HeadlessUntil platform(last_frame);
    // The session holds the 640 x 480 surface: on the heap, so that a run
    // needs little stack (a 300 KiB limit is enough).
    const auto session = std::make_unique<vga::DisplaySession>(platform);
    vga::DisplaySession& display = *session;
    for (const vga::ScheduledKey& press : options.presses) display.schedule_key(press);

    std::vector<vga::RunOutput*> outputs;
    if (snapshots) outputs.push_back(&*snapshots);
#if VGA_RECORD
    std::unique_ptr<vga::Recorder> recorder;
    if (!options.record_path.empty()) outputs.push_back((recorder = start_recording(options)).get());
#else
    if (!options.record_path.empty()) throw vga::FatalError("vgademo: this build cannot record (built without FFmpeg)");
#endif
    std::optional<vga::StatsOutput> stats;
    if (!options.stats_json_path.empty() || options.stats_table) {
        const std::string doing = options.stats_json_path.empty()
                                      ? std::string("cannot measure the stats of --stats")
                                      : "cannot measure the stats for " + vga::shown(options.stats_json_path);
        outputs.push_back(&vga::within_limits(doing, [&]() -> vga::StatsOutput& {
            return stats.emplace(display, options.stats_table ? &std::cerr : nullptr, options.stats_json_path,
                                   options.range);
        }));
    }
    std::optional<vga::CallsOutput> calls;
    if (!options.calls_path.empty()) {
        outputs.push_back(&calls.emplace(options.calls_path, options.range, options.calls_at));
        display.listen_to_calls(&*calls);
    }
    for (vga::RunOutput* output : outputs) display.watch(*output);

    int status = vga::run_demo(display);
    // The window closed before the end: the stats cover what was played.
    if (stats && status == 0) stats->cut_short(display);
    if (status == 0 && say_what_was_played) tell_what_was_played(options, display, started);

    bool failed = false;
    for (vga::RunOutput* output : outputs) {
        if (const std::string failure = output->finish(); !failure.empty()) {
            std::cerr << "vgademo: " << vga::shown(failure) << "\n";
            failed = true;
        }
    }
    if (stats && stats->written_cut_short())
        std::cerr << "vgademo: the window was closed before the end; " << vga::shown(options.stats_json_path)
                  << " has the stats of what was played, with \"complete\": false\n";
    if (failed && status == 0) status = 1;
    return status;
}

#if VGA_WINDOW
// The window plays a seekable path, produced ahead on a thread of its own
// while the window loads. Its stats and snapshots are those of the path
// as it was played: a headless run with the presses it ended with gives
// them afterwards (when the window closed before the end, as far as it was
// shown: the stats marked as not complete).
int play_in_window(const vga::Options& options) {
    check_outputs(options);
    vga::WindowSettings window = options.window;
    window.range = options.range;
    vga::Options played = options;
    vga::WindowOutcome outcome;
    {
        vga::PathPlayer path(vga::run_demo, options.presses, vga::changes_path);
        outcome = vga::open_window_player(window)->play(path);
        played.presses = path.presses();
    }  // the producer stops here, if it still runs
    // A window lost during the run (status 1, already said) still leaves the
    // stats of what it played; a stop signal ends the program at once.
    const bool lost = outcome.status == 1;
    if (outcome.status != 0 && !lost) return outcome.status;

    played.headless = true;
    std::uint64_t last_frame = 0;
    if (!outcome.played_to_end) {
        last_frame = std::max<std::uint64_t>(1, outcome.furthest_frame);
        played.range.to_ns = std::min(played.range.to_ns, vga::VirtualClock::present_time(last_frame));
    }
    if (played.stats_json_path.empty() && !played.stats_table && played.snapshot_directory.empty() &&
        played.calls_path.empty())
        return outcome.status;
    const int status = run(played, last_frame);
    return lost ? 1 : status;
}
#endif

int play(vga::Options& options) {
    try {
        if (const std::optional<int> status = vga::settle_places_on_path(options)) return *status;
#if VGA_WINDOW
        if (!options.headless) return play_in_window(options);
#endif
#if defined(VGA_MARGIN)
        return vga::finish_margin_check(run(options, 0, true));
#else
        return run(options, 0, true);
#endif
    } catch (const vga::FatalError& error) {
        // The platform is already closed by the unwinding; the message stands alone.
        std::cerr << vga::shown(error.what()) << "\n";
        if (!error.reason().empty()) std::cerr << vga::shown(error.reason()) << "\n";
        return 1;
    } catch (const vga::OutputRefused& error) {
        // Writing there would destroy what is not the program's: a command-line error.
        std::cerr << "vgademo: " << vga::shown(error.what()) << "\n";
        return 2;
    } catch (const std::exception& error) {
        // A limit reached outside any output: the run itself.
        const std::string ran_out = vga::what_ran_out(error);
        if (!ran_out.empty()) {
            std::cerr << "vgademo: cannot play the demo: " << ran_out << "\n";
        } else {
            std::cerr << "vgademo: " << vga::shown(error.what()) << "\n";
        }
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    vga::hold_closed_standard_streams();
    // Before anything deeper than this: the main stack has room for the
    // run, or the run ends here with one line.
    vga::size_thread_stacks();
    vga::fit_heap_to_memory_limit();
    if (const std::optional<std::string> no_room = vga::fit_main_stack()) {
        std::cerr << "vgademo: " << *no_room << '\n';
        return 1;
    }
    vga::Options options;
    if (const std::optional<int> status = vga::parse_options(argc, argv, options))
        return vga::check_standard_streams(*status);
    return vga::check_standard_streams(play(options));
}
