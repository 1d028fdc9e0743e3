// The controls of a door that plays the seekable path (the window, the
// page): its own keys, which never enter the demo's keyboard queue. Each
// door names its key presses in the terms below; the rules are one, here.
#pragma once

#include <optional>

#include "display/key_mapping.hpp"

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

// The keys the controls need by name, whatever the layout; every other key
// is `other`, with the character the user's layout gives it.
enum class ControlKey { space, pause, left, right, page_up, page_down, home, escape, print_screen, enter, other };

// The control a key press is, or empty for a key of the demo. `character`
// is the character on the key as the layout has it (lower case), or 0.
// Ctrl or Alt with a key makes another key (Ctrl+S is the demo's), except
// Ctrl+Q and Alt+Enter; Ctrl+Pause is the demo's Ctrl+Break; with Shift,
// the arrows seek by a second and the characters are the demo's (Q, <).
// A door leaves out presses with modifiers the PC has not (the Super key).
std::optional<Control> control_for(ControlKey key, char32_t character, KeyModifiers modifiers);

// Whether a control moves the picture or the pace, and so shows the
// on-screen display for a while.
bool shows_position(Control control);

// Whether a key held down repeats the control: seeking, stepping and the
// speed do, what switches something on and off does not.
bool repeats(Control control);

}  // namespace vga
