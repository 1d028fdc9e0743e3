// What SDL's key presses put in the keyboard queue, and which press belongs
// to the window instead. The PC's rules and typed text, which the page
// shares, are tested in tests/player/key_mapping_test.cpp; here, that the
// window's keys reach them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <SDL_keyboard.h>

#include "window/window_controls.hpp"
#include "window/window_keys.hpp"

namespace vga {
namespace {

// Drops the value that a ControlCall also carries, so a test can compare just the control; a press
// that is not the window's stays nullopt. The ternary needs the explicit optional because a
// Control and nullopt have no common type.
std::optional<Control> control_of(SDL_Keycode key, std::uint16_t modifiers) {
    const std::optional<ControlCall> call = control_for(key, modifiers);
    return call ? std::optional<Control>(call->control) : std::nullopt;
}

using namespace std::string_literals;

// Writes a queued key as decimal byte values, since NULs and control characters would be
// unreadable in a failure message: "\0\x48" becomes "0 72 ". No key at all gives "(none)", which
// stays distinct from an empty string.
std::string shown(const std::optional<std::string>& key) {
    if (!key) return "(none)";
    std::string out;
    // Without the cast, a byte above 127 would print as negative where char is signed: 0x85 for
    // F11 would show as -123 instead of 133.
    for (const char c : *key) out += std::to_string(static_cast<unsigned char>(c)) + " ";
    return out;
}

TEST(WindowKeys, PressesThatGiveAKeyOfTheirOwn) {
    struct Case {
        SDL_Keycode key;
        std::uint16_t modifiers;
        // The expected strings carry the s suffix because many begin with NUL; built from a plain
        // literal, they would end at that first byte and be empty.
        std::optional<std::string> queued;
    };
    // Keys without a character queue two bytes, NUL and then a code. The codes run on from F1
    // (0x3B) to F10 (0x44), but F11 and F12 jump to 0x85 and 0x86, so they can't be worked out
    // from the same run. Ctrl keeps the low five bits of the character: c, 0x63, gives 0x03 and [,
    // 0x5B, gives 0x1B. Keypad digits without Num Lock give the same codes as the arrows and the
    // keys around them.
    const Case cases[] = {
        {SDLK_UP, KMOD_NONE, "\0\x48"s},
        {SDLK_DOWN, KMOD_NONE, "\0\x50"s},
        {SDLK_LEFT, KMOD_NONE, "\0\x4B"s},
        {SDLK_RIGHT, KMOD_NONE, "\0\x4D"s},
        {SDLK_HOME, KMOD_NONE, "\0\x47"s},
        {SDLK_END, KMOD_NONE, "\0\x4F"s},
        {SDLK_PAGEUP, KMOD_NONE, "\0\x49"s},
        {SDLK_PAGEDOWN, KMOD_NONE, "\0\x51"s},
        {SDLK_INSERT, KMOD_NONE, "\0\x52"s},
        {SDLK_DELETE, KMOD_NONE, "\0\x53"s},
        {SDLK_F1, KMOD_NONE, "\0\x3B"s},
        {SDLK_F2, KMOD_NONE, "\0\x3C"s},
        {SDLK_F3, KMOD_NONE, "\0\x3D"s},
        {SDLK_F4, KMOD_NONE, "\0\x3E"s},
        {SDLK_F5, KMOD_NONE, "\0\x3F"s},
        {SDLK_F6, KMOD_NONE, "\0\x40"s},
        {SDLK_F7, KMOD_NONE, "\0\x41"s},
        {SDLK_F8, KMOD_NONE, "\0\x42"s},
        {SDLK_F9, KMOD_NONE, "\0\x43"s},
        {SDLK_F10, KMOD_NONE, "\0\x44"s},
        {SDLK_F11, KMOD_NONE, "\0\x85"s},
        {SDLK_F12, KMOD_NONE, "\0\x86"s},
        {SDLK_UP, KMOD_NUM, "\0\x48"s},  // the grey arrows do not care about Num Lock
        {SDLK_RETURN, KMOD_NONE, "\r"s},
        {SDLK_KP_ENTER, KMOD_NONE, "\r"s},
        {SDLK_ESCAPE, KMOD_NONE, "\x1b"s},
        {SDLK_BACKSPACE, KMOD_NONE, "\b"s},
        {SDLK_TAB, KMOD_NONE, "\t"s},
        {SDLK_TAB, KMOD_LSHIFT, "\0\x0F"s},
        {SDLK_c, KMOD_LCTRL, "\x03"s},
        {SDLK_LEFTBRACKET, KMOD_LCTRL, "\x1b"s},
        {SDLK_PAUSE, KMOD_LCTRL, "\0\0"s},  // Ctrl+Break
        {SDLK_KP_8, KMOD_NONE, "\0\x48"s},
        {SDLK_KP_2, KMOD_NONE, "\0\x50"s},
        {SDLK_KP_4, KMOD_NONE, "\0\x4B"s},
        {SDLK_KP_6, KMOD_NONE, "\0\x4D"s},
        {SDLK_KP_7, KMOD_NONE, "\0\x47"s},
        {SDLK_KP_1, KMOD_NONE, "\0\x4F"s},
        {SDLK_KP_9, KMOD_NONE, "\0\x49"s},
        {SDLK_KP_3, KMOD_NONE, "\0\x51"s},
        {SDLK_KP_0, KMOD_NONE, "\0\x52"s},
        {SDLK_KP_PERIOD, KMOD_NONE, "\0\x53"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers);
        EXPECT_EQ(shown(key_for_press(c.key, c.modifiers)), shown(c.queued));
    }
}

// These come as typed text, or give nothing at all.
TEST(WindowKeys, PressesThatLeaveItToTheText) {
    struct Case {
        SDL_Keycode key;
        std::uint16_t modifiers;
    };
    // Ctrl+v with right Alt must yield nothing here, although Ctrl with a letter alone queues a
    // control character. Keypad 8 depends on Num Lock: without it, the key queues the up arrow's
    // code.
    const Case cases[] = {
        {SDLK_v, KMOD_NONE},
        {SDLK_v, KMOD_LSHIFT},
        {SDLK_1, KMOD_NONE},
        {SDLK_SPACE, KMOD_NONE},
        {SDLK_KP_8, KMOD_NUM},             // Num Lock on: the digit comes as text
        {SDLK_v, KMOD_LCTRL | KMOD_RALT},  // AltGr on some hosts: types text
        {SDLK_PAUSE, KMOD_NONE},
        {SDLK_LSHIFT, KMOD_LSHIFT},
        {SDLK_LCTRL, KMOD_LCTRL},
        {SDLK_CAPSLOCK, KMOD_NONE},
        {SDLK_KP_5, KMOD_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers);
        // nullopt means only that the press itself queues nothing; it doesn't tell whether text
        // will follow.
        EXPECT_EQ(shown(key_for_press(c.key, c.modifiers)), shown(std::nullopt));
    }
}

TEST(WindowKeys, AltEnterBelongsToTheWindow) {
    struct Case {
        SDL_Keycode key;
        std::uint16_t modifiers;
        bool toggles;
    };
    // Shift beside Alt still toggles, but Ctrl beside Alt does not.
    const Case cases[] = {
        {SDLK_RETURN, KMOD_LALT, true},   {SDLK_RETURN, KMOD_RALT, true},
        {SDLK_KP_ENTER, KMOD_LALT, true}, {SDLK_RETURN, KMOD_LALT | KMOD_LSHIFT, true},
        {SDLK_RETURN, KMOD_NONE, false},  {SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, false},
        {SDLK_v, KMOD_LALT, false},       {SDLK_F4, KMOD_LALT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers);
        // A false row says just that the press is not the fullscreen control, not that it reaches
        // the demo.
        EXPECT_EQ(control_of(c.key, c.modifiers) == Control::toggle_fullscreen, c.toggles);
    }
}

// Pause halts the demo unless Ctrl makes it Ctrl+Break (two NULs, queued);
// any key but a modifier or lock key alone ends the pause.
TEST(WindowKeys, PauseBelongsToTheWindowAndMostKeysEndIt) {
    struct Case {
        SDL_Keycode key;
        std::uint16_t modifiers;
        // The two flags are independent: Ctrl+Break starts no pause but ends one, and Pause alone
        // does both.
        bool pauses;
        bool ends_pause;
    };
    const Case cases[] = {
        {SDLK_PAUSE, KMOD_NONE, true, true},      {SDLK_PAUSE, KMOD_LSHIFT, true, true},
        {SDLK_PAUSE, KMOD_LCTRL, false, true},    {SDLK_PAUSE, KMOD_RCTRL, false, true},
        {SDLK_v, KMOD_NONE, false, true},         {SDLK_UP, KMOD_NONE, false, true},
        {SDLK_ESCAPE, KMOD_NONE, false, true},    {SDLK_LSHIFT, KMOD_LSHIFT, false, false},
        {SDLK_RCTRL, KMOD_RCTRL, false, false},   {SDLK_LALT, KMOD_LALT, false, false},
        {SDLK_CAPSLOCK, KMOD_NONE, false, false}, {SDLK_NUMLOCKCLEAR, KMOD_NONE, false, false},
        {SDLK_UNKNOWN, KMOD_NONE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SDL_GetKeyName(c.key) << " with modifiers " << c.modifiers);
        EXPECT_EQ(control_of(c.key, c.modifiers) == Control::hold, c.pauses);
        // ends_pause sees the key without its modifiers, so Pause gives true with or without Ctrl,
        // while a Shift or Ctrl key pressed by itself gives false.
        EXPECT_EQ(ends_pause(c.key), c.ends_pause);
    }
    EXPECT_EQ(key_for_press(SDLK_PAUSE, KMOD_NONE), std::nullopt);  // Pause alone is never queued
    // Built by count, because a plain "\0\0" literal would convert to an empty string.
    EXPECT_EQ(key_for_press(SDLK_PAUSE, KMOD_LCTRL), std::string(2, '\0'));
}

}  // namespace
}  // namespace vga
