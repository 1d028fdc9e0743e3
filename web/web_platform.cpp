#include "web/web_platform.hpp"

#include <emscripten.h>

#include <array>
#include <string>

#include "web/web_keys.hpp"

// The page's functions, in web_page.js.
// The bodies are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(double, web_now_ns, (), { return vgaPage.nowNs(); });
EM_JS(void, web_open, (int fast), { vgaPage.open(fast); });
EM_JS(void, web_show, (const std::uint32_t* rgba), { vgaPage.show(rgba); });
EM_ASYNC_JS(void, web_sleep_ns, (double ns), { await vgaPage.sleepNs(ns); });
EM_JS(int, web_next_key, (char* buffer, int size), { return vgaPage.nextKey(buffer, size); });
EM_JS(double, web_fast_turn_ns, (), { return vgaPage.fastTurnNs(); });
// clang-format on

namespace vga {

namespace {

// In the fast test mode the browser gets its turn as often as the page
// asks (every 50 ms once its workers run, so that it stays alive), and the
// picture moves at every fifth turn: a picture costs a conversion through
// the palette and a copy, which at every turn would be a sixtieth of the
// run. The clock is read at every sixteenth present.
constexpr int fast_turns_per_picture = 5;
constexpr std::uint64_t fast_presents_per_clock_reading = 16;
// The refresh the paced run keeps up with when it falls behind.
constexpr std::int64_t refresh_ns = 16'666'667;

std::int64_t now_ns() { return static_cast<std::int64_t>(web_now_ns()); }

}  // namespace

WebPlatform::WebPlatform(const WebOptions& options)
    : fast_(options.fast), pace_(options.speed, refresh_ns) {}

void WebPlatform::open() { web_open(fast_ ? 1 : 0); }

void WebPlatform::show(const Surface& surface) {
    if (surface.version() != shown_version_) {
        picture_.of(surface);
        shown_version_ = surface.version();
    }
    web_show(picture_.last());
}

void WebPlatform::present(const Surface& surface, std::uint64_t index, std::uint64_t) {
    if (fast_) {
        if (index % fast_presents_per_clock_reading != 0 || now_ns() - last_drawn_ns_ < fast_turn_ns_) return;
        if (fast_turns_ % fast_turns_per_picture == 0) show(surface);
        ++fast_turns_;
        web_sleep_ns(0);
        last_drawn_ns_ = now_ns();
        fast_turn_ns_ = static_cast<std::int64_t>(web_fast_turn_ns());
        return;
    }
    if (!pace_.worth_drawing(index, now_ns(), last_drawn_ns_)) return;
    for (std::int64_t nap = pace_.nap_ns(index, now_ns()); nap > 0; nap = pace_.nap_ns(index, now_ns()))
        web_sleep_ns(static_cast<double>(nap));
    show(surface);
    // The canvas takes the picture at the browser's next animation frame,
    // which needs a turn of its own even when the run is late.
    web_sleep_ns(0);
    last_drawn_ns_ = now_ns();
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
