// Whether a Wayland compositor has a seat (a keyboard, a pointer) to give
// a window. SDL 2.26's Wayland driver takes one for granted and crashes
// inside SDL_Init on a compositor without any, such as a headless weston;
// so the window looks first.
#pragma once

namespace vga {

enum class WaylandSeat {
    unreachable,  // no compositor answers at WAYLAND_DISPLAY
    none,         // one answers, but offers no wl_seat
    offered,
};

// Connects to the compositor SDL would connect to, lists its globals and
// disconnects: one round trip. From then on libwayland prints nothing of its
// own: the program says what failed.
WaylandSeat probe_wayland_seat();

}  // namespace vga
