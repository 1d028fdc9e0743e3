// The controls of a door in its own terms: which key is which control, which
// show the on-screen display and which repeat when held.
#include <gtest/gtest.h>

#include <optional>

#include "player/controls.hpp"

namespace vga {
namespace {

// Checks the lookups that decide what a key does in the player. control_for takes the key, the
// character it typed and the modifiers held, and gives a control or nothing; shows_position and
// repeats then take such a control and answer yes or no. The tests share no state, so each can run
// alone.
TEST(PlayerControls, KeysByNameOrByTheirCharacter) {
    struct Case {
        ControlKey key;
        char32_t character;
        KeyModifiers modifiers;
        std::optional<Control> control;
    };
    // The first modifier flag is Ctrl, and the first two together are what AltGr sends. So q with
    // Ctrl quits, while q with AltGr gives nothing.
    const Case cases[] = {
        {ControlKey::space, U' ', {}, Control::toggle_pause},
        {ControlKey::left, 0, {false, false, true}, Control::back_1s},
        {ControlKey::other, U'q', {true, false, false}, Control::quit},
        {ControlKey::other, U'q', {true, true, false}, std::nullopt},  // AltGr
        {ControlKey::other, U's', {}, Control::save_picture},
        {ControlKey::other, U's', {true, false, false}, std::nullopt},  // Ctrl+S, the demo's
        {ControlKey::other, U'.', {}, Control::frame_ahead},
        {ControlKey::other, U'.', {false, false, true}, std::nullopt},
        {ControlKey::other, U'v', {}, std::nullopt},
        {ControlKey::enter, 0, {false, true, false}, Control::toggle_fullscreen},
        {ControlKey::enter, 0, {}, std::nullopt},
        {ControlKey::pause, 0, {true, false, false}, std::nullopt},  // Ctrl+Break
        {ControlKey::print_screen, 0, {false, false, true}, Control::save_picture},
    };
    for (const Case& c : cases) {
        // Several rows share ControlKey::other, so a failure needs the character as well as the
        // key to tell which row it was.
        SCOPED_TRACE(static_cast<int>(c.key));
        SCOPED_TRACE(static_cast<unsigned>(c.character));
        EXPECT_EQ(control_for(c.key, c.character, c.modifiers), c.control);
    }
}

TEST(PlayerControls, OnlyMovesOfThePictureOrThePaceShowThePosition) {
    for (const Control control : {Control::toggle_pause, Control::back_5s, Control::next_play, Control::start,
                                  Control::frame_back, Control::faster})
        EXPECT_TRUE(shows_position(control));
    for (const Control control :
         {Control::hold, Control::escape, Control::quit, Control::save_picture, Control::toggle_fullscreen})
        EXPECT_FALSE(shows_position(control));
}

TEST(PlayerControls, HeldKeysRepeatSeeksStepsAndSpeedsOnly) {
    for (const Control control :
         {Control::back_5s, Control::ahead_1s, Control::next_play, Control::frame_ahead, Control::faster})
        EXPECT_TRUE(repeats(control));
    // start and toggle_pause show the position, as the test above holds, yet must not repeat: the
    // two answers are independent of each other.
    for (const Control control : {Control::toggle_pause, Control::hold, Control::start, Control::escape, Control::quit,
                                  Control::save_picture, Control::toggle_fullscreen})
        EXPECT_FALSE(repeats(control));
}

}  // namespace
}  // namespace vga
