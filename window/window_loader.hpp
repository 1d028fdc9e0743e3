// Opens the window player from the window module.
#pragma once

#include <memory>

#include "window/window_player.hpp"

namespace vga {

// Stops with "Illegal function call", as a display that cannot give the
// mode does, when the module cannot be loaded; the reason says why.
std::unique_ptr<WindowPlayer> open_window_player(const WindowSettings& settings);

}  // namespace vga
