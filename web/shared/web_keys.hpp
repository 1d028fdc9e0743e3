// From the page's key events to the keys of the keyboard queue: a key is its
// character in code page 437, or code 0 and its PC scan code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vga {

// What a key event tells: its `key` value (the character it types under the
// user's layout, or the name of a key without one, such as "ArrowUp") and
// the modifiers held. Alt+Enter never comes here: the page keeps it for
// fullscreen.
struct WebKeyEvent {
    std::string_view key;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

// The queue key of an event; empty for modifiers alone, dead keys and
// characters that code page 437 lacks.
std::optional<std::string> key_for_event(const WebKeyEvent& event);

}  // namespace vga
