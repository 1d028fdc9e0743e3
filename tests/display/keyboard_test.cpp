// Keys as the command line names them, and the UTF-8 reading behind both
// them and the window's typed text.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "display/cp437.hpp"
#include "display/keyboard.hpp"

namespace vga {
namespace {

TEST(Keyboard, KeyNamesAreOneCodePage437CharacterOrANamedKey) {
    struct Case {
        std::string name;
        std::optional<std::string> key;
    };
    const Case cases[] = {
        {"v", "v"},
        {"V", "V"},
        {"~", "~"},
        {"\xC3\xA9", "\x82"},               // e acute, as the window types it
        {"\xC2\xA0", "\xFF"},               // no-break space, the last byte
        {"\xE2\x96\x91", "\xB0"},           // light shade
        {"Up", std::string{'\0', '\x48'}},  // a key without a character
        {"F12", std::string{'\0', '\x86'}},
        {"\xFF", std::nullopt},              // not UTF-8
        {"\xC3", std::nullopt},              // cut short
        {"\xC0\xB6", std::nullopt},          // overlong form of 'v'
        {"\xED\xA0\x80", std::nullopt},      // a surrogate
        {"\xE2\x82\xAC", std::nullopt},      // the euro sign: not in the code page
        {"\xF0\x9F\x98\x80", std::nullopt},  // four bytes, not in the code page
        {"\t", std::nullopt},                // control characters type nothing
        {"\x7F", std::nullopt},
        {"ab", std::nullopt},
        {"Nope", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(key_from_name(c.name), c.key) << c.name.size() << " bytes: " << c.name;
}

TEST(Keyboard, Utf8DecodingGivesTheCharacterAndItsLength) {
    const auto decoded = [](std::string_view text) { return decode_utf8(text, 0); };
    ASSERT_TRUE(decoded("v"));
    EXPECT_EQ(decoded("v")->code_point, U'v');
    EXPECT_EQ(decoded("\xC3\xA9x")->length, 2u);
    EXPECT_EQ(decoded("\xE2\x96\x91")->code_point, U'\u2591');
    EXPECT_EQ(decoded("\xF4\x8F\xBF\xBF")->code_point, U'\U0010FFFF');
    EXPECT_FALSE(decoded("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(decoded("\xE0\x80\xB6"));      // overlong
    EXPECT_FALSE(decoded("\x80"));              // a continuation byte alone
    EXPECT_FALSE(decoded(""));
    for (std::size_t byte = 0x80; byte < 0x100; ++byte)
        EXPECT_EQ(cp437_byte(cp437_code_points[byte]), static_cast<char>(byte)) << byte;
}

}  // namespace
}  // namespace vga
