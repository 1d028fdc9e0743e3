// A command line full of --press options with falling times (60,000, about
// as many as a default command line holds), from the parse to the first
// poll that has them in order: the goal is half a second at most.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "display/session.hpp"
#include "display/headless_platform.hpp"
#include "command_line/options.hpp"

namespace {

void falling_presses(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<std::string> arguments{"vgademo", "--headless"};
    for (int i = count; i > 0; --i) {
        arguments.emplace_back("--press");
        arguments.push_back((i % 2 ? "x@" : "y@") + std::to_string(i / 2) + ".5");  // pairs share a time
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());

    for (auto _ : state) {
        vga::Options options;
        if (vga::parse_options(static_cast<int>(argv.size()), argv.data(), options)) state.SkipWithError("refused");
        vga::HeadlessPlatform platform;
        vga::DisplaySession display(platform);
        for (const vga::ScheduledKey& press : options.presses) display.schedule_key(press);
        benchmark::DoNotOptimize(display.poll_key());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(falling_presses)->Arg(60'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
