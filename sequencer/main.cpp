// Entry point: options, the platform behind the door, the run, and the exit.
#include <algorithm>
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
#if VGA_WINDOW
#include "host/window_platform.hpp"
#endif
#if defined(VGA_MARGIN)
#include "numeric/shadow.hpp"
#endif
#include "sequencer/options.hpp"
#include "sequencer/sequence.hpp"

namespace {

// The whole run's figures, with the range of frames chosen by --from and --to.
nlohmann::json figures_of(const vga::RunStatistics& statistics, const vga::Options& options) {
    nlohmann::json figures = statistics.to_json();
    if (!options.range.whole()) {
        const std::uint64_t end_ns = figures["virtual_ns"];
        figures["range"] = {{"from_ns", options.range.from_ns}, {"to_ns", std::min(options.range.to_ns, end_ns)}};
    }
    return figures;
}

int run(const vga::Options& options) {
    vga::remove_outputs_on_stop_signals();
    std::unique_ptr<vga::Platform> platform;
    if (options.headless) {
        platform = std::make_unique<vga::HeadlessPlatform>();
    } else {
#if VGA_WINDOW
        vga::WindowSettings window = options.window;
        window.range = options.range;
        platform = vga::make_window_platform(window);
#else
        throw vga::FatalError("vgademo: this build has no window; it plays only with --headless");
#endif
    }
    vga::DisplaySession display(*platform);
    for (const vga::ScheduledKey& press : options.presses) display.schedule_key(press);

    std::optional<vga::SnapshotWriter> snapshots;
    if (!options.snapshot_directory.empty())
        display.watch(snapshots.emplace(options.snapshot_directory, options.range));
    std::optional<vga::RunStatistics> statistics;
    if (!options.stats_json_path.empty() || options.stats_table) display.watch(statistics.emplace(display));

    const int status = vga::run_demo(display);

    if (statistics && statistics->complete()) {
        if (!options.stats_json_path.empty()) {
            vga::OutputFile file(options.stats_json_path);
            const std::string text = figures_of(*statistics, options).dump(2) + "\n";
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
#if defined(VGA_MARGIN)
        return vga::finish_margin_check(run(options));
#else
        return run(options);
#endif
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
