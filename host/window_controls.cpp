/*
 * Translates an SDL key press into a control key, a character and three modifier flags, and leaves
 * the choice of control to the control_for overload that takes these.
 */
#include "host/window_controls.hpp"

#include <SDL_keyboard.h>

namespace vga {

namespace {

ControlKey control_key(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE: return ControlKey::space;
        case SDLK_PAUSE: return ControlKey::pause;
        case SDLK_LEFT: return ControlKey::left;
        case SDLK_RIGHT: return ControlKey::right;
        case SDLK_PAGEUP: return ControlKey::page_up;
        case SDLK_PAGEDOWN: return ControlKey::page_down;
        case SDLK_HOME: return ControlKey::home;
        case SDLK_ESCAPE: return ControlKey::escape;
        case SDLK_PRINTSCREEN: return ControlKey::print_screen;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return ControlKey::enter;
        default: return ControlKey::other;
    }
}

}  // namespace

std::optional<Control> control_for(SDL_Keycode key, std::uint16_t modifiers) {
    // With the GUI key held, no key counts as a control.
    if ((modifiers & KMOD_GUI) != 0) return std::nullopt;
    // SDL's key codes of the keys with a character are that character as
    // the layout has it.
    const char32_t character = key > 0 && key < 0x80 ? static_cast<char32_t>(key) : 0;
    // A letter key is ControlKey::other, so only its character tells it apart: S gives 's'. Arrow
    // keys have codes above 0x80 and carry character 0.
    return control_for(control_key(key), character,
                       {(modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0, (modifiers & KMOD_SHIFT) != 0});
}

}  // namespace vga
