// The window is a module of its own (see modules/program_module.hpp), loaded
// only when the demo plays in a window: SDL2 and X11 bring some fifty shared
// libraries that a headless run does not need.
#pragma once

#include "window/window_player.hpp"
#include "command_line/window_settings.hpp"

namespace vga {

inline constexpr const char* window_module_file = "vgademo-window.so";
inline constexpr const char* open_window_symbol = "vgademo_open_window";

// The module's one entry point: a new window player, owned by the caller.
using OpenWindow = WindowPlayer* (*)(const WindowSettings& settings);

}  // namespace vga
