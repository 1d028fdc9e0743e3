// The complete headless run of each path, as `vgademo --headless` plays it:
// no snapshots, no figures. Reports wall time per run.
#include <benchmark/benchmark.h>

#include "display/display.hpp"
#include "numeric/fatal.hpp"
#include "display/session.hpp"
#include "host/headless_platform.hpp"
#include "sequencer/sequence.hpp"

namespace {

void run_once(const char* skip_key) {
    vga::HeadlessPlatform platform;
    vga::DisplaySession display(platform);
    if (skip_key) display.schedule_key({skip_key, 0});
    benchmark::DoNotOptimize(vga::run_demo(display));
    benchmark::DoNotOptimize(display.surface().data());
}

void full_run(benchmark::State& state) {
    for (auto _ : state) run_once(nullptr);
}
BENCHMARK(full_run)->Unit(benchmark::kMillisecond)->Iterations(5);

void skip_run(benchmark::State& state) {
    for (auto _ : state) run_once("v");
}
BENCHMARK(skip_run)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
