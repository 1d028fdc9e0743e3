// The page's key events as keys of the queue: characters in code page 437
// from the event's key value, scan codes for the keys without one. The PC's
// rules, which the window shares, are tested in
// tests/player/key_mapping_test.cpp; here, that the page's keys reach them.
#include "web/shared/web_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using vga::key_for_event;
using vga::WebKeyEvent;

std::string scan(unsigned char code) { return std::string{'\0', static_cast<char>(code)}; }

struct Case {
    WebKeyEvent event;
    std::optional<std::string> key;
};

TEST(WebKeys, EventsGiveTheKeysOfThePcKeyboard) {
    const Case cases[] = {
        {{"v"}, "v"},
        {{"V", false, false, true}, "V"},
        {{" "}, " "},
        {{"~"}, "~"},
        {{"\xC3\xA9"}, "\x82"},            // é, as a French layout types it
        {{"\xC3\x9F"}, "\xE1"},            // ß
        {{"\xE2\x82\xAC"}, std::nullopt},  // the euro sign is not in code page 437
        {{"\xE2\x96\x91"}, "\xB0"},        // a light shade block
        {{"@", true, true}, "@"},          // AltGr (Ctrl+Alt) types text
        {{"Enter"}, "\r"},
        {{"Escape"}, "\x1b"},
        {{"Backspace"}, "\b"},
        {{"Tab"}, "\t"},
        {{"Tab", false, false, true}, scan(0x0F)},
        {{"ArrowUp"}, scan(0x48)},
        {{"ArrowDown"}, scan(0x50)},
        {{"ArrowLeft"}, scan(0x4B)},
        {{"ArrowRight"}, scan(0x4D)},
        {{"Home"}, scan(0x47)},
        {{"End"}, scan(0x4F)},
        {{"PageUp"}, scan(0x49)},
        {{"PageDown"}, scan(0x51)},
        {{"Insert"}, scan(0x52)},
        {{"Delete"}, scan(0x53)},
        {{"F1"}, scan(0x3B)},
        {{"F10"}, scan(0x44)},
        {{"F11"}, scan(0x85)},
        {{"F12"}, scan(0x86)},
        {{"a", true}, "\x01"},
        {{"[", true}, "\x1b"},
        {{"Cancel", true}, std::string(2, '\0')},  // Ctrl+Break
        {{"Shift", false, false, true}, std::nullopt},
        {{"Control", true}, std::nullopt},
        {{"Dead"}, std::nullopt},
        {{"Unidentified"}, std::nullopt},
        {{"F13"}, std::nullopt},
        {{""}, std::nullopt},
        {{"ab"}, std::nullopt},    // not one character
        {{"\xC3"}, std::nullopt},  // a broken UTF-8 sequence
        {{"\xC0\xB6"}, std::nullopt},      // an overlong form of "6"
        {{"\xC0\xB6", true}, std::nullopt},
        {{"\xED\xA0\x80"}, std::nullopt},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(key_for_event(c.event), c.key) << "key \"" << c.event.key << "\"";
}

}  // namespace
