// The PC's rules for the keys that have a code of their own, and typed
// text in code page 437: one mapping for the window and the page, which
// each test only that their keys reach it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "player/key_mapping.hpp"

namespace vga {
namespace {

using namespace std::string_literals;

TEST(KeyMapping, ThePcRulesForEnterEscBackspaceTabAndCtrl) {
    constexpr KeyModifiers none{};
    constexpr KeyModifiers ctrl{.ctrl = true};
    constexpr KeyModifiers shift{.shift = true};
    constexpr KeyModifiers ctrl_shift{.ctrl = true, .shift = true};
    constexpr KeyModifiers alt_gr{.ctrl = true, .alt = true};
    struct Case {
        PressedKey key;
        char32_t character;
        KeyModifiers modifiers;
        std::optional<std::string> queued;
    };
    const Case cases[] = {
        {PressedKey::enter, 0, none, "\r"s},
        {PressedKey::escape, 0, none, "\x1b"s},
        {PressedKey::backspace, 0, none, "\b"s},
        {PressedKey::tab, 0, none, "\t"s},
        {PressedKey::tab, 0, shift, "\0\x0F"s},  // Shift+Tab: the back tab's scan code
        {PressedKey::enter, 0, shift, "\r"s},
        {PressedKey::escape, 0, ctrl, "\x1b"s},
        {PressedKey::tab, 0, ctrl, "\t"s},
        {PressedKey::other, 'a', ctrl, "\x01"s},
        {PressedKey::other, 'c', ctrl, "\x03"s},
        {PressedKey::other, 'z', ctrl, "\x1a"s},
        {PressedKey::other, 'v', ctrl_shift, "\x16"s},
        {PressedKey::other, 'Z', ctrl_shift, "\x1a"s},  // as the page gives a shifted letter
        {PressedKey::other, '[', ctrl, "\x1b"s},
        {PressedKey::other, '\\', ctrl, "\x1c"s},
        {PressedKey::other, ']', ctrl, "\x1d"s},
        {PressedKey::enter, 0, ctrl, "\n"s},
        {PressedKey::backspace, 0, ctrl, "\x7f"s},
        {PressedKey::pause_break, 0, ctrl, "\0\0"s},  // Ctrl+Break
        {PressedKey::pause_break, 0, ctrl_shift, "\0\0"s},
        // No rule: the door maps these itself, or they give nothing.
        {PressedKey::pause_break, 0, none, std::nullopt},  // Pause halts the demo instead
        {PressedKey::pause_break, 0, shift, std::nullopt},
        {PressedKey::other, 'v', none, std::nullopt},  // typed text
        {PressedKey::other, 'v', shift, std::nullopt},
        {PressedKey::other, '1', ctrl, std::nullopt},
        {PressedKey::other, '@', ctrl, std::nullopt},
        {PressedKey::other, U'\u00e9', ctrl, std::nullopt},
        {PressedKey::other, 0, ctrl, std::nullopt},  // Ctrl with a key without a character
        {PressedKey::other, 'v', alt_gr, std::nullopt},  // AltGr types text
        {PressedKey::other, '[', alt_gr, std::nullopt},
        {PressedKey::pause_break, 0, alt_gr, std::nullopt},
        {PressedKey::enter, 0, alt_gr, "\r"s},  // Enter is Enter still
        {PressedKey::backspace, 0, alt_gr, "\b"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key) << " character "
                                        << static_cast<unsigned>(c.character) << " ctrl " << c.modifiers.ctrl
                                        << " alt " << c.modifiers.alt << " shift " << c.modifiers.shift);
        EXPECT_EQ(key_by_pc_rules(c.key, c.character, c.modifiers), c.queued);
    }
}

TEST(KeyMapping, TypedTextInCodePage437) {
    struct Case {
        std::string utf8;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"v", {"v"}},
        {"V", {"V"}},
        {" ", {" "}},
        {"~", {"~"}},
        {"ab", {"a", "b"}},          // an input method may commit several at once
        {"\xC3\xA9", {"\x82"}},      // e acute
        {"\xC3\x87", {"\x80"}},      // C cedilla, the first of the upper half
        {"\xC3\x9F", {"\xE1"}},      // sharp s
        {"\xC2\xA0", {"\xFF"}},      // no-break space, the last
        {"\xE2\x96\x91", {"\xB0"}},  // light shade, three bytes
        {"a\xE2\x82\xAC"
         "b",
         {"a", "b"}},              // the euro sign has no place in the code page
        {"\xF0\x9F\x98\x80", {}},  // four bytes, not in the code page
        {"\x7F", {}},
        {"\xC3", {}},  // cut short
        {"\xFF"
         "v",
         {"v"}},  // a stray byte is skipped, not the rest
        {"\xC3"
         "v",
         {"v"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text of " << c.utf8.size() << " bytes: " << c.utf8);
        EXPECT_EQ(keys_for_text(c.utf8), c.keys);
    }
}

}  // namespace
}  // namespace vga
