// The one table of the player's controls: each control, its keys in each
// door (the window, the page) and its words for help. The doors' key
// handling, `--help`, the page's help line and the README's and the manual's
// key tables all come from it; a door only names its key presses in the
// terms below. A key that is no control is the demo's: it enters the
// keyboard queue.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "player/key_mapping.hpp"

namespace vga {

enum class Control : std::uint8_t {
    toggle_pause,       // at the end: play again from the start
    hold,               // freeze as a PC does: the next key goes on and reaches nothing else
    back_10s,
    ahead_10s,
    back_5s,
    ahead_5s,
    back_1s,
    ahead_1s,
    previous_play,  // the start of the play showing, or of the one before when at that start
    next_play,
    start,       // the range's first frame
    end,         // the range's last frame
    seek_tenth,  // value 0 to 9: the range's start plus that many tenths of it
    frame_back,  // pausing
    frame_ahead,
    slower,  // one step down the speed ladder
    faster,
    toggle_fullscreen,
    toggle_fit,   // a door's: the picture fitted to its room, or at the largest whole factor
    toggle_help,  // a door's: the keys over the picture
    toggle_loop,
    escape,        // the window's: leaves fullscreen, or quits
    quit,          // the window's
    save_picture,  // the window's
    seek_frame,    // value: a frame, clamped to the range (the page's timeline)
    set_speed,     // value: a place on the speed ladder (the page's slider)
    toggle_inspector,  // the page's: the calls of the frame showing, beside the picture
    normal_speed,      // back to 1×
    toggle_theatre,    // the page's: the picture as wide as the page, the rest below it
    picture_in_picture,  // the page's, where the browser offers it: the picture in a window of its own
};

// A control and its value, for the controls that take one.
struct ControlCall {
    Control control;
    double value = 0;
};

enum class Door : std::uint8_t { window, page };

struct ControlRow {
    Control control;
    std::string_view name;         // how the page's buttons name it (data-control)
    std::string_view window_keys;  // "Space, k"; empty: not in the window
    std::string_view page_keys;
    std::string_view words;
};

// Every control with keys or a button, in the order help lists them.
std::span<const ControlRow> control_rows();
// The demo's own key, listed after the controls.
inline constexpr std::string_view demo_key_keys = "v";
inline constexpr std::string_view demo_key_words = "in the rings: the demo's own key, skip to the finale";

std::string_view keys_of(const ControlRow& row, Door door);

// A key press as a door names it: a key by name (Space, Left, Right, Up,
// Down, PageUp, PageDown, Home, End, Esc, Enter, Pause, PrintScreen, F1 ...)
// or the character it types (the window: its layout's unshifted character;
// the page: the character with Shift already in it, and no shift).
struct KeyChord {
    std::string_view key;
    KeyModifiers modifiers;
};

// The control a press is in `door`, or empty for a key of the demo. Ctrl
// together with Alt is AltGr on some layouts, which types text: the demo's.
// Shift with a named key that has no Shift row is that key (Shift+Space
// pauses); with a character it is the demo's.
std::optional<ControlCall> control_for(Door door, KeyChord chord);

// Whether a control moves the picture or the pace, and so shows the bar for
// a while.
bool shows_position(Control control);

// Whether a key held down repeats the control: seeking, stepping and the
// speed do, what switches something on and off does not.
bool repeats(Control control);

// The help of a door's keys: a line per control, its keys padded to a
// column, the demo's key last (`--help`, the page's help).
std::string key_help(Door door, std::string_view indent);

}  // namespace vga
