// The fast test mode's platform: the path played straight through, as
// fast as the browser can, the surface drawn through the palette into the
// page's <canvas> now and then, with the page's keys. The demo runs on the
// page's own thread; every so often a present gives the browser its turn
// (Asyncify unwinds the stack to the event loop and rewinds it when the
// wait is over).
#pragma once

#include <cstdint>
#include <memory>

#include "display/platform.hpp"
#include "web/shared/web_options.hpp"
#include "web/shared/web_picture.hpp"

namespace vga {

class WebPlatform final : public Platform {
public:
    WebPlatform() = default;

    void open() override;
    void present(const Surface& surface, std::uint64_t index, std::uint64_t due_ns) override;
    void pump_events(KeyQueue& keys) override;
    void close() override;

private:
    void show(const Surface& surface);

    WebPicture picture_;
    std::int64_t last_drawn_ns_ = INT64_MIN / 2;
    std::uint64_t shown_version_ = UINT64_MAX;
    std::uint64_t turns_ = 0;
    std::int64_t turn_ns_ = 0;  // the first present gives a turn
};

}  // namespace vga
