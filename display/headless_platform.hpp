// The platform of a headless run: no window, no host keyboard, no wall
// clock, so a run takes only as long as its drawing.
#pragma once

#include "display/platform.hpp"

namespace vga {

// Runs as fast as the machine can, with no window and no host keyboard.
class HeadlessPlatform final : public Platform {
public:
    void open() override {}
    void present(const Surface&, std::uint64_t, std::uint64_t) override {}
    void close() override {}
};

}  // namespace vga
