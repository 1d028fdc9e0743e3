// The two ways a picture of the surface reaches the window: a GPU renderer
// that scales it and presents with vsync, or, where the only OpenGL is a
// software rasteriser (which would spend a whole core scaling pictures),
// drawing the scaled pixels straight into the window's framebuffer and
// sending only the part that changed.
#pragma once

#include <SDL.h>

#include <memory>

#include "display/surface.hpp"
#include "window/window_layout.hpp"
#include "window/window_osd.hpp"

namespace vga {

class Screen {
public:
    virtual ~Screen() = default;
    // Shows the surface and, with `bar`, the bar in its last osd_height
    // rows below the picture (strip_below_area; the caller asks only where
    // there is room, and draws it over the picture elsewhere). `whole`
    // repaints the entire window (after it was exposed or resized);
    // otherwise only what changed since the last show is sent, and nothing
    // at all when nothing changed.
    virtual void show(const Surface& surface, const Surface* bar, bool whole) = 0;
    // How the picture fills a window larger than itself; the next show
    // repaints the whole window.
    virtual void set_fit(Fit fit) = 0;
    // The drawing device was lost with everything on it.
    virtual void reset() {}
};

// A GPU renderer on the window, or nullptr when there is none or only a
// software rasteriser; with `any`, whatever renderer SDL can make. May
// recreate the window's host window, so it is called while the window is
// still hidden. SDL_HINT_FRAMEBUFFER_ACCELERATION must be "0" before
// either kind of screen is made: otherwise SDL backs a window's framebuffer
// (and its own software renderer) with an OpenGL texture, which is the
// software rasteriser again.
std::unique_ptr<Screen> make_renderer_screen(SDL_Window* window, bool any);

// Drawing into the window's framebuffer; nullptr (with SDL_GetError set)
// when the window has none (Wayland, for one).
std::unique_ptr<Screen> make_framebuffer_screen(SDL_Window* window);

}  // namespace vga
