// What the window system tells of the window, asked where SDL does not
// know or would answer late: the window's size on the X server, whether
// hardware OpenGL may be there, whether a renderer is only a software
// rasteriser, the display's refresh period; and the largest window drawn
// into.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "window/window_layout.hpp"

namespace vga {

// Whether the window, at the size SDL knows, is within largest_window_side
// (window_layout.hpp, where --scale finds its limit too). One that
// is larger is given back the largest size it may have: false until it has
// it, and nothing may be drawn in the meantime.
bool window_within_limit(SDL_Window* window);

// The same, with the size the X server gives the window now. SDL learns of
// a resize only from its event, but Mesa's software OpenGL sizes its
// buffers from the server's answer: a window grown past the limit after the
// last event was read would be presented at that size, from a buffer whose
// size overflowed. The question is one round trip; true off X.
bool server_window_within_limit(SDL_Window* window);

// Hardware OpenGL on X needs DRI2 or DRI3 from the server (Mesa) or
// NVIDIA's own GLX. A server with none of them (Xvfb, Xvnc, most remote
// ones) could only give a software rasteriser, so the OpenGL stack is not
// even loaded there: it takes a while to start and may complain on stderr.
// True off X.
bool may_have_hardware_opengl(SDL_Window* window);

// Whether the renderer is SDL's own software one or one of Mesa's software
// rasterisers, which announce themselves in GL_RENDERER.
bool is_software_rasteriser(SDL_Renderer* renderer);

// The refresh period of the display the window is on, 60 Hz when it does
// not say (or before there is a window).
std::int64_t refresh_period_ns(SDL_Window* window);

}  // namespace vga
