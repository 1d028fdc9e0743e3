// The entry point of the window module (see window_module.hpp).
#include "window/window_module.hpp"

extern "C" __attribute__((visibility("default"))) vga::WindowPlayer* vgademo_open_window(
    const vga::WindowSettings& settings) {
    return vga::make_window_player(settings).release();
}

namespace {
// The loader finds the entry point by name; this checks its type here.
[[maybe_unused]] constexpr vga::OpenWindow entry_point = &vgademo_open_window;
}  // namespace
