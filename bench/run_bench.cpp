// The complete headless run of each path, as `vgademo --headless` plays it,
// plain and with the run's stats (every presented frame hashed), as
// `--stats-json` makes them. Reports wall time per run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "display/display.hpp"
#include "display/session.hpp"
#include "stats/stats.hpp"
#include "display/headless_platform.hpp"
#include "demo/sequence.hpp"

namespace {

void run_once(const char* skip_key, bool stats) {
    vga::HeadlessPlatform platform;
    vga::DisplaySession display(platform);
    if (skip_key) display.schedule_key({skip_key, 0});
    std::optional<vga::RunStats> run_stats;
    if (stats) display.watch(run_stats.emplace(display));
    benchmark::DoNotOptimize(vga::run_demo(display));
    if (stats) benchmark::DoNotOptimize(run_stats->to_json());
    benchmark::DoNotOptimize(display.surface().data());
}

void full_run(benchmark::State& state) {
    for (auto _ : state) run_once(nullptr, false);
}
void skip_run(benchmark::State& state) {
    for (auto _ : state) run_once("v", false);
}
void full_run_with_stats(benchmark::State& state) {
    for (auto _ : state) run_once(nullptr, true);
}
void skip_run_with_stats(benchmark::State& state) {
    for (auto _ : state) run_once("v", true);
}

// Five repetitions of three runs, reported with their minimum beside the
// mean and median; wall time, since the stats hash on worker threads.
void measured(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->Repetitions(5)
        ->UseRealTime()
        ->ComputeStatistics(
            "min", [](const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); });
}

BENCHMARK(full_run)->Apply(measured);
BENCHMARK(skip_run)->Apply(measured);
BENCHMARK(full_run_with_stats)->Apply(measured);
BENCHMARK(skip_run_with_stats)->Apply(measured);

}  // namespace

BENCHMARK_MAIN();
