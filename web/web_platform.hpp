// The page side of the platform door: the surface drawn through the palette
// into the page's <canvas>, paced to the page's clock, with the page's keys.
// The demo runs on the page's own thread; at every picture it shows, the
// present gives the browser its turn (Asyncify unwinds the stack to the
// event loop and rewinds it when the wait is over).
#pragma once

#include <cstdint>
#include <memory>

#include "display/platform.hpp"
#include "player/pace.hpp"
#include "web/web_options.hpp"
#include "web/web_picture.hpp"

namespace vga {

class WebPlatform final : public Platform {
public:
    explicit WebPlatform(const WebOptions& options);

    void open() override;
    void present(const Surface& surface, std::uint64_t index, std::uint64_t due_ns) override;
    void pump_events(KeyQueue& keys) override;
    void close() override;

private:
    void show(const Surface& surface);

    bool fast_;
    PresentPace pace_;
    WebPicture picture_;
    std::int64_t last_drawn_ns_ = INT64_MIN / 2;
    std::uint64_t shown_version_ = UINT64_MAX;
    std::uint64_t fast_turns_ = 0;
    std::int64_t fast_turn_ns_ = 0;  // the first present gives a turn
};

}  // namespace vga
