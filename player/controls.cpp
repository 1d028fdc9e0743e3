/*
 * Finds the control for a key press, at the window or on the page, by searching one constant table
 * of rows whose key lists are parsed anew at each lookup. control_for is the way in: it turns some
 * chords away, then has exact_control split each row's list and compare key and modifiers.
 * key_help prints the same rows, so changing a key in the table changes both the lookup and the
 * help. Nothing is remembered between calls.
 */
#include "player/controls.hpp"

#include <algorithm>
#include <array>

namespace vga {

namespace {

// The keys of a video site where the demo needs none of them: of the demo's
// own keys only `v` changes anything, so every other key may be a control.
// The page names a character with Shift in it (`>`), the window the key and
// Shift (`Shift+.`), so the speed keys are the same keys in both.
constexpr std::array rows{
    ControlRow{Control::toggle_pause, "pause", "Space, k", "Space, k", "pause / play"},
    ControlRow{Control::hold, "hold", "Pause", "Pause", "freeze as a PC does; the next key goes on"},
    ControlRow{Control::back_10s, "back-10s", "j", "j", "10 s back"},
    ControlRow{Control::ahead_10s, "ahead-10s", "l", "l", "10 s ahead"},
    ControlRow{Control::back_5s, "back-5s", "Left", "Left", "5 s back"},
    ControlRow{Control::ahead_5s, "ahead-5s", "Right", "Right", "5 s ahead"},
    ControlRow{Control::back_1s, "back-1s", "Shift+Left", "Shift+Left", "1 s back"},
    ControlRow{Control::ahead_1s, "ahead-1s", "Shift+Right", "Shift+Right", "1 s ahead"},
    ControlRow{Control::previous_play, "previous-play", "PageUp", "PageUp",
               "the start of the scene play, or of the one before"},
    ControlRow{Control::next_play, "next-play", "PageDown", "PageDown", "the start of the next scene play"},
    ControlRow{Control::start, "start", "Home", "Home", "the start (of --from, ?from)"},
    ControlRow{Control::end, "end", "End", "End", "the last frame (of --to, ?to), paused"},
    ControlRow{Control::seek_tenth, "tenth", "0 ... 9", "0 ... 9", "the start plus 0 % ... 90 % of the timeline"},
    ControlRow{Control::frame_back, "frame-back", ",", ",", "one frame back, pausing"},
    ControlRow{Control::frame_ahead, "frame-ahead", ".", ".", "one frame ahead, pausing"},
    ControlRow{Control::slower, "slower", "[, Shift+,", "[, <", "slower: 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 4, 8 times"},
    ControlRow{Control::faster, "faster", "], Shift+.", "], >", "faster"},
    ControlRow{Control::normal_speed, "normal-speed", "Backspace", "Backspace", "back to the normal speed"},
    ControlRow{Control::toggle_fullscreen, "fullscreen", "f, Alt+Enter", "f, Alt+Enter", "fullscreen on / off"},
    ControlRow{Control::toggle_fit, "fit", "z", "z", "the picture fitted to the room, or at whole pixels"},
    ControlRow{Control::toggle_help, "help", "?, F1", "?, F1", "these keys, over the picture"},
    ControlRow{Control::toggle_theatre, "theatre", "", "t", "theatre: the picture as wide as the page"},
    ControlRow{Control::picture_in_picture, "picture-in-picture", "", "",
               "the picture in a window of its own (the page's button, where the browser has it)"},
    ControlRow{Control::toggle_inspector, "inspector", "", "i", "the calls that drew the frame, and who set each pixel"},
    ControlRow{Control::toggle_loop, "loop", "", "", "loop on / off (the page's button; --loop)"},
    ControlRow{Control::escape, "escape", "Esc", "", "leave fullscreen; in a window, quit"},
    ControlRow{Control::quit, "quit", "q, Ctrl+Q", "", "quit"},
    ControlRow{Control::save_picture, "save", "s, PrintScreen", "s", "save the picture as a PNG (the page: a download)"},
};

// Must equal the text in the seek_tenth row character for character: exact_control knows that row
// by it, and would otherwise take the text for the name of a single key.
constexpr std::string_view digits_keys = "0 ... 9";

// The key is a view into the text that was parsed, so it lives no longer than that text; here this
// is the table's literals.
struct ParsedKey {
    std::string_view key;
    KeyModifiers modifiers;
};

// Strips modifier prefixes in whatever order they come until none is left: "Shift+," becomes the
// key "," with shift set, and plain "Left" comes back whole with no modifiers.
ParsedKey parse_key(std::string_view text) {
    ParsedKey parsed{text, {}};
    for (;;) {
        if (parsed.key.starts_with("Shift+")) {
            parsed.modifiers.shift = true;
            parsed.key.remove_prefix(6);
        } else if (parsed.key.starts_with("Ctrl+")) {
            parsed.modifiers.ctrl = true;
            parsed.key.remove_prefix(5);
        } else if (parsed.key.starts_with("Alt+")) {
            parsed.modifiers.alt = true;
            parsed.key.remove_prefix(4);
        } else {
            return parsed;
        }
    }
}

// Calls `each` with every key of a list such as "q, Ctrl+Q".
template <typename Each>
void for_each_key(std::string_view keys, Each each) {
    // The separator is a comma and a space, so a comma can itself be a key: "[, Shift+," splits
    // into "[" and "Shift+,", and "," alone stays one key. An empty list, a control without a key
    // at that door, calls nothing.
    while (!keys.empty()) {
        const std::size_t comma = keys.find(", ");
        each(keys.substr(0, comma));
        if (comma == std::string_view::npos) return;
        keys.remove_prefix(comma + 2);
    }
}

// "Ctrl+Q" is Ctrl with the key q: the letter is upper case only as written.
bool same_key(const ParsedKey& parsed, std::string_view key) {
    const std::string_view listed = parsed.key;
    // With Ctrl or Alt the pressed key has to arrive in lower case: for "Ctrl+Q", 'Q' - 'A' + 'a'
    // gives 'q', and a pressed "Q" does not match. Longer names such as "Enter" are compared as
    // written.
    if ((parsed.modifiers.ctrl || parsed.modifiers.alt) && listed.size() == 1 && listed[0] >= 'A' && listed[0] <= 'Z')
        return key.size() == 1 && key[0] == listed[0] - 'A' + 'a';
    return listed == key;
}

bool same_modifiers(KeyModifiers a, KeyModifiers b) {
    return a.ctrl == b.ctrl && a.alt == b.alt && a.shift == b.shift;
}

// The first row that matches wins, so a key listed twice for one door would only ever reach the
// earlier row.
std::optional<ControlCall> exact_control(Door door, std::string_view key, KeyModifiers modifiers) {
    for (const ControlRow& row : rows) {
        const std::string_view keys = keys_of(row, door);
        if (keys == digits_keys) {
            // The digit itself goes along as the call's value: "7" gives 7.0, not 0.7. A digit
            // with a modifier matches nothing here.
            if (key.size() == 1 && key[0] >= '0' && key[0] <= '9' && same_modifiers(modifiers, {}))
                return ControlCall{row.control, static_cast<double>(key[0] - '0')};
            continue;
        }
        std::optional<ControlCall> found;
        for_each_key(keys, [&](std::string_view text) {
            const ParsedKey parsed = parse_key(text);
            // for_each_key cannot be stopped early, so `!found` keeps the first match while the
            // rest of the list goes by.
            if (!found && same_key(parsed, key) && same_modifiers(parsed.modifiers, modifiers))
                found = ControlCall{row.control};
        });
        if (found) return found;
    }
    return std::nullopt;
}

}  // namespace

std::span<const ControlRow> control_rows() { return rows; }

std::string_view keys_of(const ControlRow& row, Door door) {
    return door == Door::window ? row.window_keys : row.page_keys;
}

std::optional<ControlCall> control_for(Door door, KeyChord chord) {
    KeyModifiers modifiers = chord.modifiers;
    if (modifiers.ctrl && modifiers.alt) return std::nullopt;  // AltGr, which types text
    if (chord.key.empty()) return std::nullopt;
    // The exact chord comes first, so that Shift+Left is 1 s back; dropping Shift at once would
    // make it Left, 5 s back.
    if (std::optional<ControlCall> call = exact_control(door, chord.key, modifiers)) return call;
    // Only keys with names longer than one byte get the second try without Shift: Shift+Home acts
    // as Home. For a single character Shift has to match the row, so the page's ">" is found only
    // when the chord does not also carry Shift.
    const bool named = chord.key.size() > 1;
    if (named && modifiers.shift) {
        modifiers.shift = false;
        return exact_control(door, chord.key, modifiers);
    }
    return std::nullopt;
}

// A control not listed here gives true, so a new one that should not show the position has to be
// added to the cases.
bool shows_position(Control control) {
    switch (control) {
        case Control::escape:
        case Control::quit:
        case Control::save_picture:
        case Control::toggle_fullscreen:
        case Control::toggle_fit:
        case Control::toggle_help:
        case Control::toggle_inspector:
        case Control::toggle_theatre:
        case Control::picture_in_picture:
        case Control::hold: return false;
        default: return true;
    }
}

// The default is the other way round from shows_position: a new control does not repeat until it
// is listed.
bool repeats(Control control) {
    switch (control) {
        case Control::back_10s:
        case Control::ahead_10s:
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

std::string key_help(Door door, std::string_view indent) {
    constexpr std::size_t column = 19;
    std::string help;
    const auto line = [&](std::string_view keys, std::string_view words) {
        help += indent;
        help += keys;
        // Pads the keys to 19 characters so the words line up: "s, PrintScreen" has 14 and gets 5
        // spaces. Keys of 19 or more still get one space, which keeps them apart from the words.
        help.append(keys.size() < column ? column - keys.size() : 1, ' ');
        help += words;
        help += '\n';
    };
    for (const ControlRow& row : rows)
        if (!keys_of(row, door).empty()) line(keys_of(row, door), row.words);
    // The demo's own key has no row in the table, so its line is added by hand, after the
    // controls.
    line(demo_key_keys, demo_key_words);
    return help;
}

}  // namespace vga
