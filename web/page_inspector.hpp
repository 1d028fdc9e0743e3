// The inspector on the player page: the calls that drew the frame showing
// and the last call to set each of its pixels (player/frame_calls.hpp).
// While it is open, the page's loop, when the producer has nothing to do,
// plays the path headless up to the frame showing, a slice at a time
// between the page's frames, and waits there: the frame moving on plays on
// from there, a frame before it plays again from the start. While it is
// closed nothing of it runs. The page reads it through the exports in
// page_inspector.cpp (web/page/inspector.js).
#pragma once

#include <functional>

#include "player/path_player.hpp"
#include "player/producer.hpp"

namespace vga {

// Plays `path` with `play` for the inspector while it is open and wants a
// frame; returns once it is closed, its frame went back, the path changed
// or `production_wanted` turns true. False, at once, when there is nothing
// to play.
bool inspect_between_jobs(const PathPlayer& path, const PlayPath& play, const std::function<bool()>& production_wanted);

}  // namespace vga
