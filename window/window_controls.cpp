/*
 * Translates SDL key codes and typed text into the key names of the control table, then looks them
 * up through the control_for overload that takes a door and a chord. Key presses carry their
 * modifiers along; typed text carries none.
 */
#include "window/window_controls.hpp"

#include <SDL_keyboard.h>

#include <string_view>

namespace vga {

namespace {

std::string_view key_name(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE: return "Space";
        case SDLK_PAUSE: return "Pause";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_PAGEUP: return "PageUp";
        case SDLK_PAGEDOWN: return "PageDown";
        case SDLK_HOME: return "Home";
        case SDLK_END: return "End";
        case SDLK_ESCAPE: return "Esc";
        case SDLK_PRINTSCREEN: return "PrintScreen";
        case SDLK_F1: return "F1";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Enter";
        default: return {};
    }
}

}  // namespace

std::optional<ControlCall> control_for(SDL_Keycode key, std::uint16_t modifiers) {
    if ((modifiers & KMOD_GUI) != 0) return std::nullopt;
    // SDL's key codes of the keys with a character are that character as
    // the layout has it, unshifted.
    char character[2] = {key > 0 && key < 0x80 ? static_cast<char>(key) : '\0', '\0'};
    // The table of names goes first because Space, Enter, Esc and Backspace also have codes below
    // 0x80 and would otherwise be looked up as raw characters.
    std::string_view name = key_name(key);
    if (name.empty() && character[0] != '\0') name = std::string_view(character, 1);
    return control_for(Door::window, KeyChord{name, {(modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0,
                                                     (modifiers & KMOD_SHIFT) != 0}});
}

std::optional<ControlCall> control_for_text(const char* text) {
    // Only a single byte passes, so a character that takes several bytes in UTF-8 is no control.
    // Shift is not reported, as the text already shows its effect.
    if (text == nullptr || text[0] == '\0' || text[1] != '\0') return std::nullopt;
    return control_for(Door::window, KeyChord{std::string_view(text, 1), {}});
}

}  // namespace vga
