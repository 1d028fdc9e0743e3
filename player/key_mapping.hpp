// What a door's key presses and typed text mean on the PC's keyboard, the
// same for the window and the page: a key of the keyboard queue is its
// character in code page 437, or code 0 and its PC scan code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vga {

// The keys the PC gives a code of their own, whatever the layout.
enum class PressedKey { enter, escape, backspace, tab, pause_break, other };

struct KeyModifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// The key a press gives by the PC's rules: Enter, Esc, Backspace, Tab and
// Shift+Tab; with Ctrl, a letter (its control code), [ \ ], Enter,
// Backspace and Break. `character` is the letter or sign on the key as the
// user's layout has it, or 0. Ctrl together with Alt is AltGr on some
// layouts, which types text, so no Ctrl rule applies then.
// Empty when no rule applies: the door maps the key itself (by its name,
// or its character as typed text). Pause without Ctrl halts the demo and
// is never a key.
std::optional<std::string> key_by_pc_rules(PressedKey key, char32_t character, KeyModifiers modifiers);

// The keys a piece of typed text (UTF-8) gives: one per character, in code
// page 437. Characters the code page lacks, control characters and bytes
// that are not UTF-8 give none; the characters after them still count.
std::vector<std::string> keys_for_text(std::string_view utf8);

}  // namespace vga
