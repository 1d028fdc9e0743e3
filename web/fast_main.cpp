// Entry point of the web edition's fast test mode (?fast=1), a program of
// its own that only that address loads: the path straight through as fast
// as the browser can, behind the web platform, with the run's figures.
#include <emscripten.h>

#include <memory>
#include <string>
#include <variant>

#include "display/session.hpp"
#include "numeric/fatal.hpp"
#include "sequencer/sequence.hpp"
#include "web/web_figures.hpp"
#include "web/web_options.hpp"
#include "web/web_platform.hpp"

// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
// The address's options, with a #t= moment as one more of them.
EM_JS(char*, web_query, (), {
    const moment = location.hash.startsWith("#t=") ? (location.search ? "&" : "?") + location.hash.slice(1) : "";
    return allocateUTF8(location.search + moment);
});
EM_JS(void, web_fail, (const char* message), { vgaPage.fail(UTF8ToString(message)); });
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

// The fast test mode: the path straight through, with its figures.
int play_fast(const vga::WebOptions& options) {
    vga::WebPlatform platform;
    // The session holds the 640 x 480 surface: too big for the stack.
    auto display = std::make_unique<vga::DisplaySession>(platform);
    for (const vga::ScheduledKey& press : options.presses) display->schedule_key(press);
    PlayMarks marks;
    display->watch(marks);
    vga::WebFigures figures(*display);
    if (!figures.hashing()) return 1;
    display->watch(figures);
    return vga::run_demo(*display);
}

}  // namespace

int main() {
    char* query = web_query();
    const std::variant<vga::WebOptions, std::string> parsed = vga::parse_web_options(query);
    free(query);
    if (const std::string* message = std::get_if<std::string>(&parsed)) {
        web_fail(("vgademo: " + *message).c_str());
        return 2;
    }
    const vga::WebOptions& options = std::get<vga::WebOptions>(parsed);
    if (!web_can_hash()) {
        web_fail(
            "vgademo: fast=1 hashes the frames with the browser's Web Crypto, which browsers offer only "
            "to https pages and to pages from this machine (127.0.0.1, localhost)");
        return 1;
    }
    try {
        web_ended(play_fast(options));
    } catch (const vga::FatalError& error) {
        std::string message = error.what();
        if (!error.reason().empty()) message += ": " + error.reason();
        web_fail(message.c_str());
        return 1;
    }
    return 0;
}
