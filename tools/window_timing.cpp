// Plays the demo in the window exactly as vgademo does and reports how the
// wall clock kept the pace: the length of the run against its virtual
// length, how late each present point was served (measured when the
// window's present returned, drawing and any vsync wait included), and the
// CPU time the process used.
//
// usage: window_timing [vgademo's window options, such as --speed 2 --scale 1]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "numeric/fatal.hpp"
#include "display/session.hpp"
#include "host/window_platform.hpp"
#include "command_line/options.hpp"
#include "sequencer/path_timeline.hpp"
#include "sequencer/sequence.hpp"

namespace {

// The steady clock is not moved by changes to the system time, but its starting point is
// arbitrary, so only differences between two readings mean anything.
std::int64_t wall_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// User and system time of the whole process, all threads together. Seconds and microseconds are
// summed apart: 1 s + 0 s and 600000 + 500000 microseconds give 2.1.
double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Passes everything to the window and notes the time around it.
class TimedPlatform final : public vga::Platform {
public:
    // The window is kept by reference and must outlive this object. Times are divided by `speed`,
    // so it must not be zero.
    TimedPlatform(vga::Platform& window, long double speed) : window_(window), speed_(speed) {}

    // The clocks are read after the window has opened, so the time spent opening it counts neither
    // as run length nor as lateness.
    void open() override {
        window_.open();
        start_ns_ = wall_ns();
        cpu_at_start_ = cpu_seconds();
    }
    void present(const vga::Surface& surface, std::uint64_t index, std::uint64_t due_ns) override {
        window_.present(surface, index, due_ns);
        // Virtual time becomes wall time by dividing by the speed: a frame due at 1,000,000,000 ns
        // at speed 2 is due 500 ms after the start, and a present that returns at 503 ms is 3 ms
        // late. An early return gives a negative value.
        const auto due_wall = static_cast<std::int64_t>(static_cast<long double>(due_ns) / speed_);
        lateness_ns_.push_back(wall_ns() - start_ns_ - due_wall);
    }
    void pump_events(vga::KeyQueue& keys) override { window_.pump_events(keys); }
    void close() override {
        // Only the first close after an open sets the end, so a repeated close cannot lengthen the
        // run. The readings come before the window closes, which leaves its teardown out.
        if (end_ns_ == 0 && start_ns_ != 0) {
            end_ns_ = wall_ns();
            cpu_at_end_ = cpu_seconds();
        }
        window_.close();
    }

    // Needs at least one present and a finished close; the divisions and the indexing below rely
    // on both.
    void report(std::uint64_t virtual_ns) const {
        if (lateness_ns_.empty() || end_ns_ == 0) {
            std::printf("the run did not get to its end\n");
            return;
        }
        std::vector<std::int64_t> sorted = lateness_ns_;
        std::sort(sorted.begin(), sorted.end());
        // Takes the sample at the rounded-down position, in milliseconds: with 601 samples, 0.5
        // picks index 300 and 0.99 picks index 594.
        auto at = [&](double share) {
            return static_cast<double>(
                       sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))]) /
                   1e6;
        };
        // The interval shrinks with speed: 16.667 ms at speed 1, 8.333 ms at speed 2.
        const double interval_ms = 1000.0 / 60.0 / static_cast<double>(speed_);
        const auto late = std::count_if(sorted.begin(), sorted.end(),
                                        [&](std::int64_t ns) { return static_cast<double>(ns) / 1e6 > interval_ms; });
        const double wall_s = static_cast<double>(end_ns_ - start_ns_) / 1e9;
        const double expected_s = static_cast<double>(static_cast<long double>(virtual_ns) / speed_) / 1e9;
        std::printf("presents:          %zu\n", sorted.size());
        std::printf("virtual length:    %.3f s (at speed %.3g: %.3f s of wall time)\n",
                    static_cast<double>(virtual_ns) / 1e9, static_cast<double>(speed_), expected_s);
        // Positive means slower than the pace: 10.05 s against an expected 10 s prints +0.500 %.
        std::printf("wall length:       %.3f s (%+.3f %%)\n", wall_s, (wall_s / expected_s - 1.0) * 100.0);
        std::printf("lateness, ms:      median %.3f, 99th percentile %.3f, worst %.3f\n", at(0.5), at(0.99),
                    static_cast<double>(sorted.back()) / 1e6);
        std::printf("later than one present interval (%.3f ms): %td\n", interval_ms, late);
        std::printf("CPU from open to close: %.2f s, %.1f %% of one core\n", cpu_at_end_ - cpu_at_start_,
                    (cpu_at_end_ - cpu_at_start_) / wall_s * 100.0);
    }

private:
    vga::Platform& window_;
    long double speed_;
    std::int64_t start_ns_ = 0;
    std::int64_t end_ns_ = 0;
    double cpu_at_start_ = 0;
    double cpu_at_end_ = 0;
    std::vector<std::int64_t> lateness_ns_;
};

}  // namespace

int main(int argc, char** argv) {
    vga::Options options;
    // A status here means the program should end now with that value, before any window is made.
    if (const std::optional<int> status = vga::parse_options(argc, argv, options)) return *status;
    try {
        if (const std::optional<int> status = vga::settle_places_on_path(options)) return *status;
        const std::unique_ptr<vga::Platform> window = vga::make_window_platform(options.window);
        // Declared after the window and before the display, so destruction runs in the reverse
        // order and neither reference is left dangling.
        TimedPlatform timed(*window, options.window.speed);
        vga::DisplaySession display(timed);
        for (const vga::ScheduledKey& press : options.presses) display.schedule_key(press);
        const int status = vga::run_demo(display);
        // The display is still alive here, so the figures depend on the platform having been
        // closed during run_demo; otherwise report prints only that the run did not finish.
        if (status == 0) timed.report(display.clock().now());
        return status;
    } catch (const vga::FatalError& error) {
        // Handled apart from other exceptions because it carries a reason as well, printed on a
        // second line.
        std::fprintf(stderr, "%s\n%s\n", error.what(), error.reason().c_str());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "window_timing: %s\n", error.what());
        return 1;
    }
}
