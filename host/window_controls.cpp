#include "host/window_controls.hpp"

#include <SDL_keyboard.h>

#include "host/window_keys.hpp"

namespace vga {

std::optional<Control> control_for(SDL_Keycode key, std::uint16_t modifiers) {
    // Ctrl together with Alt is AltGr on some hosts, which types text.
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0 && !alt;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    if (is_fullscreen_toggle(key, modifiers)) return Control::toggle_fullscreen;
    if (is_pause_key(key, modifiers)) return Control::hold;  // with Ctrl it is the demo's Ctrl+Break
    if (key == SDLK_q && ctrl) return Control::quit;
    if (key == SDLK_PRINTSCREEN) return Control::save_picture;
    if (ctrl || alt || (modifiers & KMOD_GUI) != 0) return std::nullopt;
    switch (key) {
        case SDLK_SPACE: return Control::toggle_pause;
        case SDLK_LEFT: return shift ? Control::back_1s : Control::back_5s;
        case SDLK_RIGHT: return shift ? Control::ahead_1s : Control::ahead_5s;
        case SDLK_PAGEUP: return Control::previous_play;
        case SDLK_PAGEDOWN: return Control::next_play;
        case SDLK_HOME: return Control::start;
        case SDLK_ESCAPE: return Control::escape;
        default: break;
    }
    if (shift) return std::nullopt;  // Q, S, <, >, {, } are the demo's
    switch (key) {
        case SDLK_COMMA: return Control::frame_back;
        case SDLK_PERIOD: return Control::frame_ahead;
        case SDLK_LEFTBRACKET: return Control::slower;
        case SDLK_RIGHTBRACKET: return Control::faster;
        case SDLK_q: return Control::quit;
        case SDLK_s: return Control::save_picture;
        default: return std::nullopt;
    }
}

bool shows_position(Control control) {
    switch (control) {
        case Control::escape:
        case Control::quit:
        case Control::save_picture:
        case Control::toggle_fullscreen:
        case Control::hold: return false;
        default: return true;
    }
}

bool repeats(Control control) {
    switch (control) {
        case Control::back_5s:
        case Control::ahead_5s:
        case Control::back_1s:
        case Control::ahead_1s:
        case Control::previous_play:
        case Control::next_play:
        case Control::frame_back:
        case Control::frame_ahead:
        case Control::slower:
        case Control::faster: return true;
        default: return false;
    }
}

}  // namespace vga
