// Opens the window platform from the window module.
#pragma once

#include <memory>

#include "display/platform.hpp"
#include "host/window_platform.hpp"

namespace vga {

// Stops with "Illegal function call", as a display that cannot give the
// mode does, when the module cannot be loaded; the reason says why.
std::unique_ptr<Platform> open_window_platform(const WindowSettings& settings);

}  // namespace vga
