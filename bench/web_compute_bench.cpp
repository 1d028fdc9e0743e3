// The demo's computing alone, as the web edition's WebAssembly does it: the
// full path on the headless platform, with no page, no Asyncify and no frame
// hashed, timed per scene play and as a whole, the best of a few runs. Built
// on request by the web build (web/CMakeLists.txt: cmake --build BUILD
// --target compute_bench; bench/web_profile.sh does it) and run with node:
//   node BUILD/compute_bench.js [RUNS]
// Beside the native headless run it shows what the web edition's number
// type and drawing cost, apart from the page's share.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/session.hpp"
#include "display/headless_platform.hpp"
#include "demo/sequence.hpp"

namespace {

class PlayTimes final : public vga::RunObserver {
public:
    void play_ended(const vga::ScenePlay& play, const vga::Surface&) override {
        const double now = emscripten_get_now();
        seconds.push_back({play.name, (now - last_) / 1000});
        last_ = now;
    }
    void start() { last_ = emscripten_get_now(); }
    std::vector<std::pair<std::string, double>> seconds;

private:
    double last_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<std::pair<std::string, double>> best;
    double best_total = 1e30;
    for (int run = 0; run < runs; ++run) {
        vga::HeadlessPlatform platform;
        auto display = std::make_unique<vga::DisplaySession>(platform);
        PlayTimes times;
        display->watch(times);
        const double started = emscripten_get_now();
        times.start();
        vga::run_demo(*display);
        const double total = (emscripten_get_now() - started) / 1000;
        if (best.empty()) best = times.seconds;
        for (std::size_t i = 0; i < best.size() && i < times.seconds.size(); ++i)
            best[i].second = std::min(best[i].second, times.seconds[i].second);
        best_total = std::min(best_total, total);
        // The first run is the page's case: code not yet optimised.
        std::printf("compute_bench: run %d in %.3f s\n", run + 1, total);
    }
    std::printf("compute_bench: the full path in %.3f s (best of %d)\n", best_total, runs);
    for (const auto& [name, seconds] : best) std::printf("  %-10s %.3f s\n", name.c_str(), seconds);
    return 0;
}
