// What the window test compares a window with when it starts part way:
//
//   headless_frame NS OUT.png
//       writes the first frame the headless run presents at or after
//       virtual time NS (nanoseconds) as a snapshot; exit 1 when the run
//       presents none that late.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "display/session.hpp"
#include "output/palette_png.hpp"
#include "display/headless_platform.hpp"
#include "numeric/fatal.hpp"
#include "demo/sequence.hpp"

namespace {

class FrameAt final : public vga::RunObserver {
public:
    FrameAt(std::uint64_t at_ns, std::filesystem::path out) : at_ns_(at_ns), out_(std::move(out)) {}

    void frame_presented(const vga::Present& present) override {
        if (present.time_ns < at_ns_) return;
        vga::write_snapshot(present.surface, out_);
        throw vga::ProgramExit{0};  // nothing later is needed
    }
    void program_ended(const vga::Timeline&) override { missed = true; }

    bool missed = false;

private:
    std::uint64_t at_ns_;
    std::filesystem::path out_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: headless_frame NS OUT.png\n");
        return 2;
    }
    try {
        vga::HeadlessPlatform platform;
        vga::DisplaySession display(platform);
        FrameAt frame(std::strtoull(argv[1], nullptr, 10), argv[2]);
        display.watch(frame);
        vga::run_demo(display);
        if (frame.missed) {
            std::fprintf(stderr, "headless_frame: no frame at or after %s ns\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "headless_frame: %s\n", error.what());
        return 1;
    }
    return 0;
}
