// The seekable path: how long the producer takes to reach the end of the
// full path beside a plain headless run, what it holds, and how long a seek
// to a random frame takes once the frames are produced (the 95th percentile
// of 200 seeks, as counters).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "display/session.hpp"
#include "display/headless_platform.hpp"
#include "player/frame_cursor.hpp"
#include "player/path_player.hpp"
#include "demo/sequence.hpp"

namespace {

vga::PathEnd wait_for_end(const vga::PathFrames& frames) {
    for (;;) {
        if (const std::optional<vga::PathEnd> end = frames.end()) return *end;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void plain_headless_run(benchmark::State& state) {
    for (auto _ : state) {
        vga::HeadlessPlatform platform;
        vga::DisplaySession display(platform);
        benchmark::DoNotOptimize(vga::run_demo(display));
    }
}

void producer_to_the_end(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        vga::PathPlayer player(vga::run_demo, {});
        benchmark::DoNotOptimize(wait_for_end(player.frames()));
        bytes = player.frames().bytes();
    }
    state.counters["held_MB"] = static_cast<double>(bytes) / 1e6;
}

// A seek as the window makes it: from wherever the cursor stands to a
// random frame of the path, the picture drawn.
void seek_to_random_frames(benchmark::State& state) {
    vga::PathPlayer player(vga::run_demo, {});
    const vga::PathEnd end = wait_for_end(player.frames());
    vga::FrameCursor cursor(player.frames());
    std::mt19937_64 random(200);
    std::vector<double> times_ms;
    for (auto _ : state) {
        times_ms.clear();
        for (int seek = 0; seek < 200; ++seek) {
            const std::uint64_t target = 1 + random() % end.last_frame;
            const auto start = std::chrono::steady_clock::now();
            cursor.go_to(target);
            benchmark::DoNotOptimize(cursor.picture().data());
            times_ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(times_ms.begin(), times_ms.end());
    state.counters["p50_ms"] = times_ms[times_ms.size() / 2];
    state.counters["p95_ms"] = times_ms[times_ms.size() * 95 / 100];
    state.counters["max_ms"] = times_ms.back();
}

// A v typed late in the rings: the producer plays the path again with it,
// showing nothing up to the frame it was typed at; the time until the
// frame after that one can be drawn.
void key_in_the_rings(benchmark::State& state) {
    constexpr std::uint64_t typed_at = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        vga::PathPlayer player(vga::run_demo, {});
        wait_for_end(player.frames());
        state.ResumeTiming();
        player.press("v", typed_at);
        while (player.frames().produced() <= typed_at) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

BENCHMARK(plain_headless_run)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(producer_to_the_end)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(key_in_the_rings)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(seek_to_random_frames)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
