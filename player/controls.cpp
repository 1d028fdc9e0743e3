/*
 * Turns a key press into a control of the player, or into nothing when the key belongs to the
 * demo. control_for is a chain of tests in which the first match wins: special combinations, the
 * refusal of Ctrl and Alt, named keys, then plain characters. A door can pass the result to the
 * two predicates; no state is kept.
 */
#include "player/controls.hpp"

namespace vga {

std::optional<Control> control_for(ControlKey key, char32_t character, KeyModifiers modifiers) {
    // Ctrl together with Alt is AltGr on some layouts, which types text.
    const bool ctrl = modifiers.ctrl && !modifiers.alt;
    if (key == ControlKey::enter && modifiers.alt && !modifiers.ctrl) return Control::toggle_fullscreen;
    if (key == ControlKey::pause) {
        if (modifiers.ctrl) return std::nullopt;  // Ctrl+Break
        return Control::hold;
    }
    // Comes before the refusal of Ctrl and Alt, so PrintScreen saves whatever modifiers are held.
    if (key == ControlKey::print_screen) return Control::save_picture;
    if (ctrl && character == U'q') return Control::quit;
    // Tests the raw modifiers, not `ctrl`: AltGr+Q arrives with both set, which makes `ctrl`
    // false, and must end here instead of quitting as a plain q.
    if (modifiers.ctrl || modifiers.alt) return std::nullopt;
    switch (key) {
        case ControlKey::space: return Control::toggle_pause;
        case ControlKey::left: return modifiers.shift ? Control::back_1s : Control::back_5s;
        case ControlKey::right: return modifiers.shift ? Control::ahead_1s : Control::ahead_5s;
        case ControlKey::page_up: return Control::previous_play;
        case ControlKey::page_down: return Control::next_play;
        case ControlKey::home: return Control::start;
        case ControlKey::escape: return Control::escape;
        default: break;
    }
    // Has to follow the named keys, where Shift picks the step of the arrows and changes nothing
    // for the others.
    if (modifiers.shift) return std::nullopt;
    switch (character) {
        case U',': return Control::frame_back;
        case U'.': return Control::frame_ahead;
        case U'[': return Control::slower;
        case U']': return Control::faster;
        case U'q': return Control::quit;
        case U's': return Control::save_picture;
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
