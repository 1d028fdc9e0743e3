// The one table of controls: which press is which control in each door,
// that no key is two controls, which controls show the bar and repeat, and
// the help written from the table.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "player/controls.hpp"

namespace vga {
namespace {

std::optional<Control> control_of(Door door, std::string_view key, KeyModifiers modifiers = {}) {
    const std::optional<ControlCall> call = control_for(door, {key, modifiers});
    return call ? std::optional<Control>(call->control) : std::nullopt;
}

constexpr KeyModifiers shift{false, false, true};
constexpr KeyModifiers ctrl{true, false, false};
constexpr KeyModifiers alt{false, true, false};
constexpr KeyModifiers alt_gr{true, true, false};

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
        {"s", {}, Control::save_picture, std::nullopt},
        {"s", ctrl, std::nullopt, std::nullopt},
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
        SCOPED_TRACE(std::string(c.key) + (c.modifiers.shift ? " shift" : "") + (c.modifiers.ctrl ? " ctrl" : "") +
                     (c.modifiers.alt ? " alt" : ""));
        EXPECT_EQ(control_of(Door::window, c.key, c.modifiers), c.window);
        EXPECT_EQ(control_of(Door::page, c.key, c.modifiers), c.page);
    }
}

TEST(PlayerControls, DigitsAreTenthsOfTheTimeline) {
    for (const Door door : {Door::window, Door::page}) {
        for (char digit = '0'; digit <= '9'; ++digit) {
            const std::optional<ControlCall> call = control_for(door, {std::string_view(&digit, 1), {}});
            ASSERT_TRUE(call) << digit;
            EXPECT_EQ(call->control, Control::seek_tenth);
            EXPECT_EQ(call->value, digit - '0');
        }
        EXPECT_FALSE(control_for(door, {"5", ctrl}));
    }
}

// Every key a row lists is that row's control, and no key is two controls
// in one door.
TEST(PlayerControls, EveryListedKeyIsItsRowsControlAndNoneIsTwo) {
    for (const Door door : {Door::window, Door::page}) {
        std::set<std::string> seen;
        for (const ControlRow& row : control_rows()) {
            std::string_view keys = keys_of(row, door);
            if (keys.empty() || keys == "0 ... 9") continue;
            while (!keys.empty()) {
                const std::size_t comma = keys.find(", ");
                const std::string key(keys.substr(0, comma));
                keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 2);
                EXPECT_TRUE(seen.insert(key).second) << key << " is listed twice";
                KeyModifiers modifiers;
                std::string_view name = key;
                for (const auto& [prefix, flag] :
                     {std::pair{"Shift+", &modifiers.shift}, {"Ctrl+", &modifiers.ctrl}, {"Alt+", &modifiers.alt}}) {
                    if (name.starts_with(prefix)) {
                        *flag = true;
                        name.remove_prefix(std::string_view(prefix).size());
                    }
                }
                // A door names Ctrl+Q by its key, q.
                std::string named(name);
                if (modifiers.ctrl && named.size() == 1) named[0] = static_cast<char>(std::tolower(named[0]));
                EXPECT_EQ(control_of(door, named, modifiers), row.control) << key;
            }
        }
    }
}

TEST(PlayerControls, OnlyMovesOfThePictureOrThePaceShowThePosition) {
    for (const Control control : {Control::toggle_pause, Control::back_5s, Control::next_play, Control::start,
                                  Control::end, Control::seek_tenth, Control::frame_back, Control::faster})
        EXPECT_TRUE(shows_position(control));
    for (const Control control :
         {Control::hold, Control::escape, Control::quit, Control::save_picture, Control::toggle_fullscreen})
        EXPECT_FALSE(shows_position(control));
}

TEST(PlayerControls, HeldKeysRepeatSeeksStepsAndSpeedsOnly) {
    for (const Control control : {Control::back_10s, Control::back_5s, Control::ahead_1s, Control::next_play,
                                  Control::frame_ahead, Control::faster})
        EXPECT_TRUE(repeats(control));
    for (const Control control : {Control::toggle_pause, Control::hold, Control::start, Control::end,
                                  Control::seek_tenth, Control::escape, Control::quit, Control::save_picture,
                                  Control::toggle_fullscreen})
        EXPECT_FALSE(repeats(control));
}

TEST(PlayerControls, HelpListsEachDoorsKeysFromTheTable) {
    const std::string window = key_help(Door::window, "  ");
    const std::string page = key_help(Door::page, "");
    EXPECT_NE(window.find("  Space, k           pause / play\n"), std::string::npos) << window;
    EXPECT_NE(window.find("  q, Ctrl+Q          quit\n"), std::string::npos);
    EXPECT_EQ(page.find("quit"), std::string::npos) << page;
    EXPECT_NE(page.find("End                the last frame"), std::string::npos) << page;
    // The demo's key comes last.
    EXPECT_TRUE(window.ends_with(std::string("  v                  ") + std::string(demo_key_words) + "\n"));
}

}  // namespace
}  // namespace vga
