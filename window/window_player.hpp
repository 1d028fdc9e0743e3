// The window as a video player's renderer: it shows the frames of a
// seekable path (player/path_player.hpp) at the period pace, and its own
// keys (window_controls.hpp) pause, seek, step, change the speed and quit.
// The keys of the demo enter the path at the frame that shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "command_line/window_settings.hpp"

namespace vga {

class PathPlayer;

// How a window run ended.
struct WindowOutcome {
    int status = 0;              // 0 at the end or when closed; 128 + the signal's number after one
    bool played_to_end = false;  // the last frame of the range showed
    std::uint64_t furthest_frame = 0;
};

// What finishes the run when the display is lost under the window: given
// the outcome so far (status 1), it writes the outputs and ends the program
// itself, for the window's code cannot be returned to.
using FinishWithoutDisplay = std::function<void(const WindowOutcome&)>;

class WindowPlayer {
public:
    virtual ~WindowPlayer() = default;
    // Opens the window and plays `path` in it until its end (with loop,
    // until the window is closed). Throws FatalError when no window can be
    // opened or the path fails. When the display is lost, calls `lost`
    // instead of returning.
    virtual WindowOutcome play(PathPlayer& path, const FinishWithoutDisplay& lost) = 0;
};

std::unique_ptr<WindowPlayer> make_window_player(const WindowSettings& settings);

}  // namespace vga
