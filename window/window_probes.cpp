/*
 * Answers questions about a window by asking SDL, the X server or the OpenGL driver at the moment
 * of the call, and keeps nothing between calls. Both size checks end in one helper that also
 * requests a smaller window, so the caller has to ask again before it draws. The checks that need
 * X take the connection and window from SDL, and answer true where there is no X11 window to ask
 * about.
 */
#include "window/window_probes.hpp"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>

namespace vga {

namespace {

// A window larger than that is given back the largest size it may have:
// false until it has it, and nothing may be drawn in the meantime.
bool size_within_limit(SDL_Window* window, int width, int height) {
    if (width <= largest_window_side && height <= largest_window_side) return true;
    // Each side is cut on its own: a window too wide but not too high keeps its height. The answer
    // is still false, as the new size may take effect only later.
    SDL_SetWindowSize(window, std::min(width, largest_window_side), std::min(height, largest_window_side));
    return false;
}

}  // namespace

bool window_within_limit(SDL_Window* window) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    return size_within_limit(window, width, height);
}

bool server_window_within_limit(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version to know which layout of the struct the caller has, so it is set before
    // the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border,
                      &depth)) {
        return false;  // a window the server no longer knows: nothing to draw into
    }
    return size_within_limit(window, static_cast<int>(width), static_cast<int>(height));
}

bool may_have_hardware_opengl(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int event = 0;
        int error = 0;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
    }
    return false;
}

bool is_software_rasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    // The prefix also matches "opengles2"; other backends count as hardware.
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // glGetString answers for the context current on this thread; without an answer the renderer
    // counts as hardware.
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int gl_renderer = 0x1F01;
    const auto* name = get_string ? reinterpret_cast<const char*>(get_string(gl_renderer)) : nullptr;
    if (!name) return false;
    for (const char* marker : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (std::strstr(name, marker)) return true;
    }
    return false;
}

std::int64_t refresh_period_ns(SDL_Window* window) {
    SDL_DisplayMode mode{};
    // A rate of 0 means unknown and must not reach the division, which rounds down: 144 Hz gives
    // 6944444 ns.
    if (window && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate > 0)
        return 1'000'000'000 / mode.refresh_rate;
    return 1'000'000'000 / 60;
}

}  // namespace vga
