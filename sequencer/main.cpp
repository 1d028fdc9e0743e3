// Entry point: options, the platform behind the door, the run, and the exit.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "display/display.hpp"
#include "display/output_file.hpp"
#include "numeric/fatal.hpp"
#include "display/session.hpp"
#include "host/headless_platform.hpp"
#include "display/snapshot.hpp"
#include "display/stats.hpp"
#include "host/window_platform.hpp"
#include "record/recorder.hpp"
#include "sequencer/options.hpp"
#include "sequencer/path_length.hpp"
#include "sequencer/sequence.hpp"

namespace {

// Checks where the recording goes before any work, learns the length of the
// path for the progress line (only a terminal shows it), and opens the
// encoder.
std::unique_ptr<vga::Recorder> start_recording(const vga::Options& options, const vga::DisplaySession& display) {
    vga::RecordSettings settings;
    settings.file = options.record_path;
    settings.format = *vga::record_format_of(options.record_path);
    settings.scale = options.record_scale != 0 ? options.record_scale : vga::default_record_scale(settings.format);
    settings.range = options.range;
    if (settings.format != vga::RecordFormat::png_frames) vga::check_output_folder(settings.file);

    const bool terminal = isatty(STDERR_FILENO) == 1;
    std::optional<vga::RecordingLength> length;
    if (terminal) {
        if (const std::optional<vga::PathLength> path = vga::measure_path(options.presses))
            length = vga::length_in_range(path->presents, path->virtual_ns, options.range);
    }
    auto progress = std::make_unique<vga::Progress>(std::cerr, terminal, length, settings.file);
    return std::make_unique<vga::Recorder>(display, vga::make_frame_sink(settings), options.range,
                                           std::move(progress));
}

int run(const vga::Options& options) {
    vga::remove_outputs_on_stop_signals();
    std::unique_ptr<vga::Platform> platform;
    if (options.headless) {
        platform = std::make_unique<vga::HeadlessPlatform>();
    } else {
        platform = vga::make_window_platform(options.window);
    }
    vga::DisplaySession display(*platform);
    for (const vga::ScheduledKey& press : options.presses) display.schedule_key(press);

    std::optional<vga::SnapshotWriter> snapshots;
    if (!options.snapshot_directory.empty()) display.watch(snapshots.emplace(options.snapshot_directory));
    std::unique_ptr<vga::Recorder> recorder;
    if (!options.record_path.empty()) display.watch(*(recorder = start_recording(options, display)));
    std::optional<vga::RunStatistics> statistics;
    if (!options.stats_json_path.empty() || options.stats_table) display.watch(statistics.emplace(display));

    const int status = vga::run_demo(display);

    if (recorder && recorder->complete()) recorder->finish();
    if (statistics && statistics->complete()) {
        if (!options.stats_json_path.empty()) {
            vga::OutputFile file(options.stats_json_path);
            const std::string text = statistics->to_json().dump(2) + "\n";
            std::fwrite(text.data(), 1, text.size(), file.stream());
            file.commit();
        }
        if (options.stats_table) std::cerr << statistics->to_table();
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    vga::Options options;
    if (const std::optional<int> status = vga::parse_options(argc, argv, options)) return *status;
    try {
        return run(options);
    } catch (const vga::FatalError& error) {
        // The platform is already closed by the unwinding; the message stands alone.
        std::cerr << error.what() << "\n";
        if (!error.reason().empty()) std::cerr << error.reason() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "vgademo: " << error.what() << "\n";
        return 1;
    }
}
