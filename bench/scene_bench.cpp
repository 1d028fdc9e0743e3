// Each scene played alone on a fresh headless display, as it plays in the
// demo: the shared values are those the scenes before it leave.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "display/display.hpp"
#include "display/session.hpp"
#include "display/headless_platform.hpp"
#include "scenes/scenes.hpp"

namespace {

template <class Scene>
void play_alone(benchmark::State& state, vga::SharedVariables shared, Scene scene) {
    for (auto _ : state) {
        vga::HeadlessPlatform platform;
        vga::DisplaySession display(platform);
        vga::install_display(&display);
        vga::set_graphics_mode();
        vga::SharedVariables variables = shared;
        scene(variables);
        benchmark::DoNotOptimize(display.surface().data());
        vga::install_display(nullptr);
    }
}

// Five repetitions of ten plays, reported with their minimum beside the
// mean and median.
void measured(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->Repetitions(5)
        ->ComputeStatistics(
            "min", [](const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); });
}

// What the rings leave for the spokes, and the squares for the tunnel.
constexpr vga::SharedVariables after_rings{57.29579f, 0.0f};
constexpr vga::SharedVariables after_squares{57.29579f, -540.0f};

void rings(benchmark::State& state) {
    play_alone(state, {}, [](vga::SharedVariables& shared) { vga::play_rings(shared); });
}
void spokes(benchmark::State& state) { play_alone(state, after_rings, vga::play_spokes); }
void bands(benchmark::State& state) {
    play_alone(state, after_rings, [](vga::SharedVariables&) { vga::play_bands(); });
}
void squares(benchmark::State& state) { play_alone(state, after_rings, vga::play_squares); }
void greetings(benchmark::State& state) {
    play_alone(state, after_rings, [](vga::SharedVariables&) { vga::play_greetings(); });
}
void curves(benchmark::State& state) {
    play_alone(state, after_rings, [](vga::SharedVariables&) { vga::play_curves(); });
}
void banner(benchmark::State& state) {
    play_alone(state, after_rings, [](vga::SharedVariables&) { vga::play_banner(); });
}
void tunnel(benchmark::State& state) { play_alone(state, after_squares, vga::play_tunnel); }

BENCHMARK(rings)->Apply(measured);
BENCHMARK(spokes)->Apply(measured);
BENCHMARK(bands)->Apply(measured);
BENCHMARK(squares)->Apply(measured);
BENCHMARK(greetings)->Apply(measured);
BENCHMARK(curves)->Apply(measured);
BENCHMARK(banner)->Apply(measured);
BENCHMARK(tunnel)->Apply(measured);

}  // namespace

BENCHMARK_MAIN();
