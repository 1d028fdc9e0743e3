// Which key presses are the window's own controls, and which reach the demo:
// the player's rules through the window's SDL keys.
#include <gtest/gtest.h>

#include <optional>

#include <SDL_keyboard.h>

#include "window/window_controls.hpp"

namespace vga {
namespace {

TEST(WindowControls, EachKeyOfTheWindowAndTheDemosKeysBesideThem) {
    struct Case {
        SDL_Keycode key;
        std::uint16_t modifiers;
        std::optional<Control> control;  // empty: the demo's key
    };
    const Case cases[] = {
        {SDLK_SPACE, KMOD_NONE, Control::toggle_pause},
        {SDLK_PAUSE, KMOD_NONE, Control::hold},
        {SDLK_PAUSE, KMOD_LCTRL, std::nullopt},  // Ctrl+Break
        {SDLK_LEFT, KMOD_NONE, Control::back_5s},
        {SDLK_RIGHT, KMOD_NONE, Control::ahead_5s},
        {SDLK_LEFT, KMOD_LSHIFT, Control::back_1s},
        {SDLK_RIGHT, KMOD_RSHIFT, Control::ahead_1s},
        {SDLK_PAGEUP, KMOD_NONE, Control::previous_play},
        {SDLK_PAGEDOWN, KMOD_NONE, Control::next_play},
        {SDLK_HOME, KMOD_NONE, Control::start},
        {SDLK_COMMA, KMOD_NONE, Control::frame_back},
        {SDLK_PERIOD, KMOD_NONE, Control::frame_ahead},
        {SDLK_LEFTBRACKET, KMOD_NONE, Control::slower},
        {SDLK_RIGHTBRACKET, KMOD_NONE, Control::faster},
        {SDLK_COMMA, KMOD_LSHIFT, Control::slower},  // a video site's <
        {SDLK_PERIOD, KMOD_RSHIFT, Control::faster},  // and >
        {SDLK_BACKSPACE, KMOD_NONE, Control::normal_speed},
        {SDLK_BACKSPACE, KMOD_LSHIFT, Control::normal_speed},
        {SDLK_ESCAPE, KMOD_NONE, Control::escape},
        {SDLK_q, KMOD_NONE, Control::quit},
        {SDLK_q, KMOD_LCTRL, Control::quit},
        {SDLK_q, KMOD_NUM, Control::quit},  // lock keys change nothing
        {SDLK_s, KMOD_NONE, Control::save_picture},
        {SDLK_PRINTSCREEN, KMOD_NONE, Control::save_picture},
        {SDLK_RETURN, KMOD_LALT, Control::toggle_fullscreen},
        {SDLK_KP_ENTER, KMOD_RALT, Control::toggle_fullscreen},
        // The demo's keys: letters, and the controls' keys with a modifier
        // that makes them another key.
        {SDLK_v, KMOD_NONE, std::nullopt},
        {SDLK_q, KMOD_LSHIFT, std::nullopt},
        {SDLK_s, KMOD_LCTRL, std::nullopt},
        {SDLK_COMMA, KMOD_LCTRL, std::nullopt},
        {SDLK_PERIOD, KMOD_LALT, std::nullopt},
        {SDLK_BACKSPACE, KMOD_LCTRL, std::nullopt},  // Ctrl+Backspace, the PC's DEL
        {SDLK_t, KMOD_NONE, std::nullopt},           // theatre is the page's
        {SDLK_LEFTBRACKET, KMOD_LCTRL, std::nullopt},
        {SDLK_q, KMOD_LCTRL | KMOD_LALT, std::nullopt},  // AltGr
        {SDLK_SPACE, KMOD_LCTRL, std::nullopt},
        {SDLK_SPACE, KMOD_LGUI, std::nullopt},
        {SDLK_LEFT, KMOD_LALT, std::nullopt},
        {SDLK_RETURN, KMOD_NONE, std::nullopt},
        {SDLK_UP, KMOD_NONE, std::nullopt},
        {SDLK_END, KMOD_NONE, Control::end},
        {SDLK_k, KMOD_NONE, Control::toggle_pause},
        {SDLK_j, KMOD_NONE, Control::back_10s},
        {SDLK_l, KMOD_NONE, Control::ahead_10s},
        {SDLK_f, KMOD_NONE, Control::toggle_fullscreen},
        {SDLK_0, KMOD_NONE, Control::seek_tenth},
        {SDLK_SPACE, KMOD_LSHIFT, Control::toggle_pause},  // Shift with a key that has no Shift row
        {SDLK_k, KMOD_LSHIFT, std::nullopt},
        {SDLK_5, KMOD_LSHIFT, std::nullopt},
        {SDLK_F1, KMOD_NONE, Control::toggle_help},
        {SDLK_QUESTION, KMOD_NONE, Control::toggle_help},  // a layout with ? on a key of its own
        {SDLK_SLASH, KMOD_LSHIFT, std::nullopt},           // US: ? comes as typed text (control_for_text)
        {SDLK_z, KMOD_NONE, Control::toggle_fit},
        {SDLK_z, KMOD_LSHIFT, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        SCOPED_TRACE(c.modifiers);
        const std::optional<ControlCall> call = control_for(c.key, c.modifiers);
        EXPECT_EQ(call ? std::optional<Control>(call->control) : std::nullopt, c.control);
    }
    // A digit is a tenth of the timeline.
    for (int digit = 0; digit <= 9; ++digit) {
        const std::optional<ControlCall> call = control_for(SDLK_0 + digit, KMOD_NONE);
        ASSERT_TRUE(call);
        EXPECT_EQ(call->control, Control::seek_tenth);
        EXPECT_EQ(call->value, digit);
    }
}

TEST(WindowControls, TypedTextIsAControlOnlyAsOneOfTheTablesCharacters) {
    struct Case {
        const char* text;
        std::optional<Control> control;
    };
    const Case cases[] = {
        {"?", Control::toggle_help},  // Shift+/ on a US layout, Shift+, on a French one
        {"[", Control::slower},       // AltGr+8 on a German layout
        {"v", std::nullopt},          // the demo's
        {"K", std::nullopt},          // Shift+k: the demo's, as the key press is
        {"??", std::nullopt},
        {"", std::nullopt},
        {"\xc3\xa9", std::nullopt},  // é, two bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ControlCall> call = control_for_text(c.text);
        EXPECT_EQ(call ? std::optional<Control>(call->control) : std::nullopt, c.control);
    }
}

}  // namespace
}  // namespace vga
