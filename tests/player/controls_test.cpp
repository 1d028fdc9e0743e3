// The one table of controls: which press is which control in each door,
// that no key is two controls, which controls show the bar and repeat, and
// the help written from the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "player/controls.hpp"

namespace vga {
namespace {

// Looks up key presses in each of the two doors, the window and the page, and compares the control
// found with tables of expected results written out here. This helper keeps just the control of a
// lookup and drops its value, so the digits test, which needs the value, calls control_for itself.
// One test tries chosen presses, another sweeps a wide set of keys under all eight modifier sets.
// The remaining tests check what each control does to the bar and when held, and the help text.
// The tests share constants only, so they can run in any order.
std::optional<Control> control_of(Door door, std::string_view key, KeyModifiers modifiers = {}) {
    const std::optional<ControlCall> call = control_for(door, {key, modifiers});
    return call ? std::optional<Control>(call->control) : std::nullopt;
}

// The three flags stand in the order ctrl, alt, shift. They are given by position and are all
// bools, so two of them swapped would still compile and quietly test another press.
constexpr KeyModifiers shift{false, false, true};
constexpr KeyModifiers ctrl{true, false, false};
constexpr KeyModifiers alt{false, true, false};
// AltGr is expressed as ctrl and alt together. That is why it has rows of its own: a lookup that
// asked only whether ctrl is down would take AltGr+q for Ctrl+q and quit.
constexpr KeyModifiers alt_gr{true, true, false};

// The rows are picked where neighbouring presses must part. Left alone is back_5s, with shift
// back_1s and with alt no control at all; "t" is a control on the page but not in the window.
// Names are case-sensitive, so "k" and "K" are separate rows.
TEST(PlayerControls, PressesAreControlsOrTheDemosKeysInEachDoor) {
    struct Case {
        std::string_view key;
        KeyModifiers modifiers;
        std::optional<Control> window, page;  // empty: the demo's key
    };
    const Case cases[] = {
        {"Space", {}, Control::toggle_pause, Control::toggle_pause},
        {"Space", shift, Control::toggle_pause, Control::toggle_pause},
        {"k", {}, Control::toggle_pause, Control::toggle_pause},
        {"K", {}, std::nullopt, std::nullopt},  // the page's Shift+k is the demo's K
        {"j", {}, Control::back_10s, Control::back_10s},
        {"l", {}, Control::ahead_10s, Control::ahead_10s},
        {"Left", {}, Control::back_5s, Control::back_5s},
        {"Left", shift, Control::back_1s, Control::back_1s},
        {"Right", shift, Control::ahead_1s, Control::ahead_1s},
        {"Left", alt, std::nullopt, std::nullopt},
        {"PageUp", {}, Control::previous_play, Control::previous_play},
        {"PageDown", {}, Control::next_play, Control::next_play},
        {"Home", {}, Control::start, Control::start},
        {"End", {}, Control::end, Control::end},
        {",", {}, Control::frame_back, Control::frame_back},
        {".", {}, Control::frame_ahead, Control::frame_ahead},
        // A video site's < and >: the window names the key and Shift, the
        // page the character.
        {",", shift, Control::slower, std::nullopt},
        {".", shift, Control::faster, std::nullopt},
        {"<", {}, std::nullopt, Control::slower},
        {">", {}, std::nullopt, Control::faster},
        {".", ctrl, std::nullopt, std::nullopt},
        {"[", {}, Control::slower, Control::slower},
        {"]", {}, Control::faster, Control::faster},
        {"Backspace", {}, Control::normal_speed, Control::normal_speed},
        {"Backspace", shift, Control::normal_speed, Control::normal_speed},
        {"Backspace", ctrl, std::nullopt, std::nullopt},  // the PC's DEL
        {"t", {}, std::nullopt, Control::toggle_theatre},
        {"T", {}, std::nullopt, std::nullopt},
        {"f", {}, Control::toggle_fullscreen, Control::toggle_fullscreen},
        {"Enter", alt, Control::toggle_fullscreen, Control::toggle_fullscreen},
        {"Enter", {}, std::nullopt, std::nullopt},
        {"Pause", {}, Control::hold, Control::hold},
        {"Pause", ctrl, std::nullopt, std::nullopt},  // Ctrl+Break
        {"Esc", {}, Control::escape, std::nullopt},   // the page leaves Esc to the browser and the demo
        {"q", {}, Control::quit, std::nullopt},
        {"q", ctrl, Control::quit, std::nullopt},
        {"q", alt_gr, std::nullopt, std::nullopt},  // AltGr types text
        {"s", {}, Control::save_picture, Control::save_picture},
        {"s", ctrl, std::nullopt, std::nullopt},  // the browser's own save
        {"PrintScreen", shift, Control::save_picture, std::nullopt},
        {"v", {}, std::nullopt, std::nullopt},
        {"x", {}, std::nullopt, std::nullopt},
        {"Up", {}, std::nullopt, std::nullopt},
        {"F1", {}, Control::toggle_help, Control::toggle_help},
        {"F2", {}, std::nullopt, std::nullopt},
        {"z", {}, Control::toggle_fit, Control::toggle_fit},
        {"", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The same key stands in several rows, so the trace adds the modifiers; the key alone
        // would not tell which Left row failed.
        SCOPED_TRACE(std::string(c.key) + (c.modifiers.shift ? " shift" : "") + (c.modifiers.ctrl ? " ctrl" : "") +
                     (c.modifiers.alt ? " alt" : ""));
        // Two empty optionals compare equal and an empty one differs from every control, so this
        // fails both when a control is missing and when one turns up where none is expected.
        EXPECT_EQ(control_of(Door::window, c.key, c.modifiers), c.window);
        EXPECT_EQ(control_of(Door::page, c.key, c.modifiers), c.page);
    }
}

TEST(PlayerControls, DigitsAreTenthsOfTheTimeline) {
    for (const Door door : {Door::window, Door::page}) {
        for (char digit = '0'; digit <= '9'; ++digit) {
            // The view covers one char of the loop variable, which has no terminating null, so the
            // length 1 must be given. It stays valid because the variable outlives the call.
            const std::optional<ControlCall> call = control_for(door, {std::string_view(&digit, 1), {}});
            // An assertion that stops the test, because the next lines dereference the result.
            ASSERT_TRUE(call) << digit;
            EXPECT_EQ(call->control, Control::seek_tenth);
            // The value is the digit itself, not its character code: '7' - '0' gives 7.
            EXPECT_EQ(call->value, digit - '0');
        }
        // A digit is a control only when pressed without ctrl; the sweep below expects none under
        // any modifier.
        EXPECT_FALSE(control_for(door, {"5", ctrl}));
    }
}

// Every press of a wide set of keys with every set of modifiers, against
// the controls known for each door: a press listed below is its control, any
// other is the demo's. So a key listed twice, a modifier read wrongly or a
// row that no press reaches shows here.
TEST(PlayerControls, EveryPressOfEveryKeyIsTheKnownControlOrTheDemos) {
    constexpr KeyModifiers none{};
    // One row covers all modifier sets with the same outcome. A key whose outcome changes with the
    // modifiers takes several rows, as Left does for none and for shift.
    struct Known {
        std::string_view key;
        std::vector<KeyModifiers> modifiers;
        std::optional<Control> window, page;
    };
    // No key and modifier pair may stand in two rows: the search below does not stop at a match,
    // so the later row would silently win. Digits are absent because the loop handles them.
    const std::vector<Known> known = {
        {"Space", {none, shift}, Control::toggle_pause, Control::toggle_pause},
        {"k", {none}, Control::toggle_pause, Control::toggle_pause},
        {"Pause", {none, shift}, Control::hold, Control::hold},
        {"j", {none}, Control::back_10s, Control::back_10s},
        {"l", {none}, Control::ahead_10s, Control::ahead_10s},
        {"Left", {none}, Control::back_5s, Control::back_5s},
        {"Right", {none}, Control::ahead_5s, Control::ahead_5s},
        {"Left", {shift}, Control::back_1s, Control::back_1s},
        {"Right", {shift}, Control::ahead_1s, Control::ahead_1s},
        {"PageUp", {none, shift}, Control::previous_play, Control::previous_play},
        {"PageDown", {none, shift}, Control::next_play, Control::next_play},
        {"Home", {none, shift}, Control::start, Control::start},
        {"End", {none, shift}, Control::end, Control::end},
        {",", {none}, Control::frame_back, Control::frame_back},
        {".", {none}, Control::frame_ahead, Control::frame_ahead},
        {"[", {none}, Control::slower, Control::slower},
        {"]", {none}, Control::faster, Control::faster},
        {"f", {none}, Control::toggle_fullscreen, Control::toggle_fullscreen},
        {"Enter", {alt, {false, true, true}}, Control::toggle_fullscreen, Control::toggle_fullscreen},
        {"z", {none}, Control::toggle_fit, Control::toggle_fit},
        {"?", {none}, Control::toggle_help, Control::toggle_help},
        {"F1", {none, shift}, Control::toggle_help, Control::toggle_help},
        {"i", {none}, std::nullopt, Control::toggle_inspector},
        {"Esc", {none, shift}, Control::escape, std::nullopt},
        {"q", {none, ctrl}, Control::quit, std::nullopt},
        {"s", {none}, Control::save_picture, Control::save_picture},
        {"PrintScreen", {none, shift}, Control::save_picture, std::nullopt},
        // A video site's < and >: the window names the key and Shift, the
        // page the character.
        {",", {shift}, Control::slower, std::nullopt},
        {".", {shift}, Control::faster, std::nullopt},
        {"<", {none}, std::nullopt, Control::slower},
        {">", {none}, std::nullopt, Control::faster},
        {"Backspace", {none, shift}, Control::normal_speed, Control::normal_speed},
        {"t", {none}, std::nullopt, Control::toggle_theatre},
    };
    // Keys such as Up, Tab and F5 have no row above. They are here to prove that they give no
    // control.
    std::vector<std::string> keys = {"Space", "Left", "Right", "Up", "Down", "PageUp", "PageDown", "Home",
                                     "End", "Esc", "Enter", "Pause", "PrintScreen", "Tab", "Backspace",
                                     "Insert", "Delete", "F1", "F2", "F5", "F11", "F12"};
    // Adds the 94 printable characters from '!' to '~' as one-letter strings. The blank is left
    // out, being named "Space" in the list above.
    for (char c = '!'; c <= '~'; ++c) keys.emplace_back(1, c);
    // A row whose key is missing from the sweep would never be compared, so a misspelt name stops
    // the test here.
    for (const Known& k : known) ASSERT_NE(std::find(keys.begin(), keys.end(), k.key), keys.end()) << k.key;
    const auto same = [](KeyModifiers a, KeyModifiers b) {
        return a.ctrl == b.ctrl && a.alt == b.alt && a.shift == b.shift;
    };
    for (const std::string& key : keys) {
        for (int bits = 0; bits < 8; ++bits) {
            // Each bit is one modifier, so 0 to 7 gives every combination: 5 is binary 101, ctrl
            // and shift without alt.
            const KeyModifiers modifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
            // Both start empty for each press, so a press that no row matches is expected to be no
            // control in either door.
            std::optional<Control> window, page;
            // The size test keeps out longer names, and bits == 0 leaves digits with a modifier
            // without a control.
            if (key.size() == 1 && key[0] >= '0' && key[0] <= '9' && bits == 0) window = page = Control::seek_tenth;
            for (const Known& k : known) {
                for (const KeyModifiers m : k.modifiers) {
                    if (k.key == key && same(m, modifiers)) {
                        window = k.window;
                        page = k.page;
                    }
                }
            }
            const std::string press = key + (modifiers.ctrl ? " ctrl" : "") + (modifiers.alt ? " alt" : "") +
                                      (modifiers.shift ? " shift" : "");
            EXPECT_EQ(control_of(Door::window, key, modifiers), window) << "window: " << press;
            EXPECT_EQ(control_of(Door::page, key, modifiers), page) << "page: " << press;
        }
    }
}

// What each control does to the bar and when held, known for every one.
TEST(PlayerControls, EachControlShowsThePositionAndRepeatsAsKnown) {
    struct Known {
        Control control;
        bool shows_position, repeats;
    };
    // Some controls here, such as toggle_loop, seek_frame and set_speed, have no key in the tables
    // above, so this is where they are checked.
    const Known known[] = {
        {Control::toggle_pause, true, false},
        {Control::hold, false, false},
        {Control::back_10s, true, true},
        {Control::ahead_10s, true, true},
        {Control::back_5s, true, true},
        {Control::ahead_5s, true, true},
        {Control::back_1s, true, true},
        {Control::ahead_1s, true, true},
        {Control::previous_play, true, true},
        {Control::next_play, true, true},
        {Control::start, true, false},
        {Control::end, true, false},
        {Control::seek_tenth, true, false},
        {Control::frame_back, true, true},
        {Control::frame_ahead, true, true},
        {Control::slower, true, true},
        {Control::faster, true, true},
        {Control::toggle_fullscreen, false, false},
        {Control::toggle_fit, false, false},
        {Control::toggle_help, false, false},
        {Control::toggle_loop, true, false},
        {Control::escape, false, false},
        {Control::quit, false, false},
        {Control::save_picture, false, false},
        {Control::seek_frame, true, false},
        {Control::set_speed, true, false},
        {Control::toggle_inspector, false, false},
        {Control::normal_speed, true, false},
        {Control::toggle_theatre, false, false},
        {Control::picture_in_picture, false, false},
    };
    std::set<Control> listed;
    for (const Known& k : known) {
        SCOPED_TRACE(static_cast<int>(k.control));
        // insert reports false in second when the control is already in the set, so a repeated row
        // fails.
        EXPECT_TRUE(listed.insert(k.control).second) << "listed twice";
        EXPECT_EQ(shows_position(k.control), k.shows_position);
        EXPECT_EQ(repeats(k.control), k.repeats);
        // A key held down moves the picture or the pace again and again,
        // and the bar shows where to.
        if (repeats(k.control)) {
            // The rule runs one way only: start shows the position yet does not repeat.
            EXPECT_TRUE(shows_position(k.control));
        }
    }
    // The check in the other direction: a control that gains a row in the table fails here until
    // its expected behaviour is added above. A listed control without a row is accepted.
    for (const ControlRow& row : control_rows()) EXPECT_TRUE(listed.contains(row.control)) << row.name;
}

TEST(PlayerControls, HelpListsEachDoorsKeysFromTheTable) {
    // The second argument is the indent expected before the lines: two blanks for the window, none
    // for the page. After it the keys fill a column of 19 characters, so "Space, k" is followed by
    // 11 blanks.
    const std::string window = key_help(Door::window, "  ");
    const std::string page = key_help(Door::page, "");
    EXPECT_NE(window.find("  Space, k           pause / play\n"), std::string::npos) << window;
    EXPECT_NE(window.find("  q, Ctrl+Q          quit\n"), std::string::npos);
    // This looks for the bare word, so no line of the page's help may contain "quit", whatever its
    // key.
    EXPECT_EQ(page.find("quit"), std::string::npos) << page;
    EXPECT_NE(page.find("End                the last frame"), std::string::npos) << page;
    // The demo's key comes last.
    EXPECT_TRUE(window.ends_with(std::string("  v                  ") + std::string(demo_key_words) + "\n"));
}

}  // namespace
}  // namespace vga
