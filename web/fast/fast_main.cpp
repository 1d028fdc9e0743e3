// Entry point of the web edition's fast test mode (?fast=1), a program of
// its own that only that address loads: the path straight through as fast
// as the browser can, behind the web platform, with the run's stats.
#include <emscripten.h>

#include <memory>
#include <string>
#include <variant>

#include "display/session.hpp"
#include "numeric/fatal.hpp"
#include "demo/sequence.hpp"
#include "web/fast/web_stats.hpp"
#include "web/shared/page_address.hpp"
#include "web/fast/web_platform.hpp"

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, web_ended, (int status), { vgaPage.ended(status); });
EM_JS(int, web_can_hash, (), { return typeof crypto !== 'undefined' && crypto.subtle ? 1 : 0; });
EM_JS(void, web_play_ended, (const char* name), { vgaPage.playEnded(UTF8ToString(name)); });
// clang-format on

namespace {

// Tells the page which scene plays have ended, for whoever watches it.
class PlayMarks final : public vga::RunObserver {
public:
    void play_ended(const vga::ScenePlay& play, const vga::Surface&) override { web_play_ended(play.name.c_str()); }
};

// The fast test mode: the path straight through, with its stats.
int play_fast(const vga::WebOptions& options) {
    vga::WebPlatform platform;
    // The session holds the 640 x 480 surface: too big for the stack.
    auto display = std::make_unique<vga::DisplaySession>(platform);
    for (const vga::ScheduledKey& press : options.presses) display->schedule_key(press);
    PlayMarks marks;
    display->watch(marks);
    vga::WebStats stats(*display, options.from, options.to);
    if (!stats.hashing()) return 1;
    display->watch(stats);
    return vga::run_demo(*display);
}

}  // namespace

int main() {
    const std::variant<vga::WebOptions, std::string> parsed = vga::address_options();
    if (const std::string* message = std::get_if<std::string>(&parsed)) {
        vga::refuse_address("vgademo: " + *message);
        return 2;
    }
    if (!web_can_hash()) {
        vga::tell_page(
            "vgademo: fast=1 hashes the frames with the browser's Web Crypto, which browsers offer only "
            "to https pages and to pages from this machine (127.0.0.1, localhost)");
        return 1;
    }
    try {
        web_ended(play_fast(std::get<vga::WebOptions>(parsed)));
    } catch (const vga::FatalError& error) {
        vga::tell_page(vga::fatal_message(error));
        return 1;
    }
    return 0;
}
