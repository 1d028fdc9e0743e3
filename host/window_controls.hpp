// The window's own keys, which never enter the demo's keyboard queue: the
// player's controls (pause, seeking, stepping, speed), quitting, fullscreen
// and saving the picture. Every other key reaches the demo as before.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <optional>

namespace vga {

enum class Control {
    toggle_pause,       // Space
    hold,               // Pause: the next key goes on, and reaches nothing else
    back_5s,            // Left
    ahead_5s,           // Right
    back_1s,            // Shift+Left
    ahead_1s,           // Shift+Right
    previous_play,      // PageUp: the start of the scene play before this one
    next_play,          // PageDown
    start,              // Home
    frame_back,         // , (pausing)
    frame_ahead,        // . (pausing)
    slower,             // [: half the speed
    faster,             // ]: twice the speed
    escape,             // Esc: leaves fullscreen; in a window it ends the program
    quit,               // q, Ctrl+Q
    save_picture,       // s, PrintScreen
    toggle_fullscreen,  // Alt+Enter
};

// The control a key press is, or empty for a key of the demo. Ctrl or Alt
// with a key makes another key (Ctrl+S is the demo's), except Ctrl+Q and
// Alt+Enter.
std::optional<Control> control_for(SDL_Keycode key, std::uint16_t modifiers);

// Whether a control moves the picture or the pace, and so shows the
// on-screen display for a while.
bool shows_position(Control control);

// Whether a key held down repeats the control: seeking, stepping and the
// speed do, what switches something on and off does not.
bool repeats(Control control);

}  // namespace vga
