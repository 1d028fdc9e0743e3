#include "web/fast/web_platform.hpp"

#include <emscripten.h>

#include <array>
#include <string>

#include "web/shared/web_keys.hpp"

// The fast test mode's page functions, in fast/fast.js.
// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(double, web_now_ns, (), { return vgaPage.nowNs(); });
EM_JS(void, web_open, (), { vgaPage.open(); });
EM_JS(void, web_show, (const std::uint32_t* rgba), { vgaPage.show(rgba); });
EM_ASYNC_JS(void, web_sleep_ns, (double ns), { await vgaPage.sleepNs(ns); });
EM_JS(int, web_next_key, (char* buffer, int size), { return vgaPage.nextKey(buffer, size); });
EM_JS(double, web_fast_turn_ns, (), { return vgaPage.fastTurnNs(); });
// clang-format on

namespace vga {

namespace {

// The browser gets its turn as often as the page asks (every 50 ms once its
// workers run, so that it stays alive), and the picture moves at every
// fifth turn: a picture costs a conversion through the palette and a copy,
// which at every turn would be a sixtieth of the run. The clock is read at
// every sixteenth present.
constexpr int turns_per_picture = 5;
constexpr std::uint64_t presents_per_clock_reading = 16;

std::int64_t now_ns() { return static_cast<std::int64_t>(web_now_ns()); }

}  // namespace

void WebPlatform::open() { web_open(); }

void WebPlatform::show(const Surface& surface) {
    if (surface.version() != shown_version_) {
        picture_.of(surface);
        shown_version_ = surface.version();
    }
    web_show(picture_.last());
}

void WebPlatform::present(const Surface& surface, std::uint64_t index, std::uint64_t) {
    if (index % presents_per_clock_reading != 0 || now_ns() - last_drawn_ns_ < turn_ns_) return;
    if (turns_ % turns_per_picture == 0) show(surface);
    ++turns_;
    web_sleep_ns(0);
    last_drawn_ns_ = now_ns();
    turn_ns_ = static_cast<std::int64_t>(web_fast_turn_ns());
}

void WebPlatform::pump_events(KeyQueue& keys) {
    std::array<char, 64> name{};
    for (int flags = web_next_key(name.data(), name.size()); flags >= 0;
         flags = web_next_key(name.data(), name.size())) {
        const WebKeyEvent event{name.data(), (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
        if (std::optional<std::string> key = key_for_event(event)) keys.push(std::move(*key));
    }
}

void WebPlatform::close() {}

}  // namespace vga
