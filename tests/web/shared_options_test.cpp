// One table of option values, read by the command line and by the page:
// both take the same values to the same effect and refuse the same ones
// for the same reason.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "command_line/option_rules.hpp"
#include "command_line/options.hpp"
#include "command_line/where.hpp"
#include "web/shared/web_options.hpp"

namespace vga {
namespace {

// What either door made of its input, in one form so that the two can be compared field by field.
struct Read {
    bool accepted;
    std::string message;  // what was said, without the door's own prefix
    long double speed = 0;
    std::vector<ScheduledKey> presses;
};

// Runs the real parser on a built argv and takes what it printed to stderr as the message. An
// empty status means that the run may go on, so it counts as accepted. The argv pointers borrow
// from the arguments, which must outlive the call.
Read from_command_line(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"vgademo"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    Options options;
    testing::internal::CaptureStderr();
    const std::optional<int> status = parse_options(static_cast<int>(argv.size()), argv.data(), options);
    std::string message = testing::internal::GetCapturedStderr();
    // Takes off the nine characters of the program's prefix and the one final newline, so that a
    // newline still found in the message came from inside it.
    if (message.starts_with("vgademo: ")) message.erase(0, 9);
    if (message.ends_with("\n")) message.pop_back();
    return {!status, message, options.window.speed, options.presses};
}

// Leaves only ASCII letters, digits and dots as they are, so a value cannot be taken for query
// syntax: the bytes C3 A9 followed by "@2" become %C3%A9%402.
std::string percent_encoded(const std::string& text) {
    std::string out;
    constexpr char digits[] = "0123456789ABCDEF";
    for (const char c : text) {
        // A plain char may be negative, which std::isalnum does not allow and which would index
        // before the digits after the shift.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '.') {
            out += c;
        } else {
            out.append(1, '%').append(1, digits[byte >> 4]).append(1, digits[byte & 0xF]);
        }
    }
    return out;
}

// The parser gives either the options or the message of a refusal. A refusal leaves speed 0 and no
// presses, so those fields mean something only when accepted is true.
Read from_page(const std::string& query) {
    const std::variant<WebOptions, std::string> parsed = parse_web_options(query);
    if (const std::string* message = std::get_if<std::string>(&parsed)) return {false, *message, 0, {}};
    const WebOptions& options = std::get<WebOptions>(parsed);
    return {true, "", options.speed, options.presses};
}

TEST(SharedOptions, TheCommandLineAndThePageReadEveryValueAlike) {
    struct Case {
        const char* option;  // the page's name
        std::string value;
        bool accepted;
    };
    // The limits are themselves taken: speed from 0.01 to 1000, a press up to 1,000,000,000 s.
    // Even half a nanosecond past that is refused, so the limit must be checked before rounding.
    // Signs, spaces, exponents and hex are refused though common number parsers take some of them.
    // In "@@1" the key is the first @ and the second one starts the time.
    const std::vector<Case> cases{
        {"speed", "4", true},          {"speed", "0.01", true},     {"speed", "1000", true},
        {"speed", "0.25", true},       {"speed", "2.", true},       {"speed", ".5", true},
        {"speed", "0", false},         {"speed", "0.009", false},   {"speed", "1000.5", false},
        {"speed", "1e-400", false},    {"speed", "1e2", false},     {"speed", "0x10", false},
        {"speed", " 4", false},        {"speed", "4 ", false},      {"speed", "+4", false},
        {"speed", "-1", false},        {"speed", "inf", false},     {"speed", "nan", false},
        {"speed", "", false},          {"speed", ".", false},       {"speed", "1.2.3", false},
        {"speed", "fast", false},
        {"speed", "4\n", false},       {"press", "v@3.5", true},    {"press", "Up@0", true},
        {"press", "F12@1", true},      {"press", " @1", true},      {"press", "\xC3\xA9@2", true},
        {"press", "@@1", true},        {"press", "v", false},       {"press", "@1", false},
        {"press", "v@", false},        {"press", "v@-1", false},    {"press", "v@1e3", false},
        {"press", "v@ 1", false},      {"press", "v@0x1", false},   {"press", "Nope@1", false},
        {"press", "ab@1", false},      {"press", "\xE2\x82\xAC@1", false},
        {"press", "\xFF@1", false},    {"press", "v@1000000001", false},
        {"press", "\x1b[2J@1", false},
        // Any number of digits reads exactly: a tiny time is 0 s or 1 ns.
        {"press", "v@0." + std::string(4950, '0') + "1", true},
        {"press", "v@0.0000000005", true},     {"press", "v@0.0000000009" + std::string(4950, '9'), true},
        {"press", "v@1000000000.0000000005", false},
        {"press", "v@1" + std::string(4950, '0'), false},
    };
    for (const Case& c : cases) {
        // Serves both as the page's query and as the label of a failure, where the encoding keeps
        // control characters and broken UTF-8 out of the test's output.
        const std::string shown_case = std::string(c.option) + "=" + percent_encoded(c.value);
        std::vector<std::string> arguments{"--" + std::string(c.option), c.value};
        // Only the command line gets --headless, and only for presses: --speed is refused beside
        // it, as the next test shows.
        if (std::string(c.option) == "press") arguments.insert(arguments.begin(), "--headless");
        const Read line = from_command_line(arguments);
        const Read page = from_page("?" + shown_case);
        EXPECT_EQ(line.accepted, c.accepted) << shown_case << ": " << line.message;
        EXPECT_EQ(page.accepted, c.accepted) << shown_case << ": " << page.message;
        if (c.accepted) {
            EXPECT_EQ(line.speed, page.speed) << shown_case;
            // Ends the test on a difference, because the loop below indexes both lists by the size
            // of the first.
            ASSERT_EQ(line.presses.size(), page.presses.size()) << shown_case;
            for (std::size_t i = 0; i < line.presses.size(); ++i) {
                EXPECT_EQ(line.presses[i].key, page.presses[i].key) << shown_case;
                EXPECT_EQ(line.presses[i].at_ns, page.presses[i].at_ns) << shown_case;
            }
            continue;
        }
        // The same reason after each door's name of the option, on one line
        // with nothing raw in it.
        const auto reason = [](const std::string& message) {
            // Cuts each message at its first colon, since the names before it differ, such as
            // --speed and speed. A message without a colon is compared whole.
            const std::size_t colon = message.find(':');
            return colon == std::string::npos ? message : message.substr(colon);
        };
        EXPECT_EQ(reason(line.message), reason(page.message)) << shown_case;
        // Two empty messages would pass the comparison above, so a refusal must also give a
        // reason.
        EXPECT_NE(reason(line.message), "") << shown_case;
        for (const std::string& message : {line.message, page.message}) {
            // The length 3 is given because the set holds a null character, at which a plain C
            // string would end. Values such as "4\n" and the one starting with an escape character
            // would bring these into a message that repeated them raw.
            EXPECT_EQ(message.find_first_of(std::string("\n\x1b\0", 3)), std::string::npos) << shown_case;
        }
    }
}

// Options that do not go together, or a value only one option refuses:
// each door says so in the same words, in its own names of the options.
TEST(SharedOptions, TheCommandLineAndThePageRefuseTheSameInTheSameWords) {
    // The expected texts take the scene names from the program's own list, so they follow it when
    // a scene is added or renamed.
    const std::string scenes = scene_name_list();
    struct Case {
        std::vector<std::string> arguments;  // none: the command line has no such option
        std::string line_said;               // empty: taken
        std::string query;
        std::string page_said;
    };
    // The order of the options must not matter: --speed before or after --headless gives the same
    // words. On the page a bare "fast" counts as fast=1, while fast=0 lifts the conflict and lets
    // speed, loop and t through.
    const std::vector<Case> cases{
        {{"--headless", "--speed", "2"},
         "--speed: has no effect with --headless or --record, which open no window and keep no pace",
         "?fast=1&speed=2",
         "speed: has no effect with fast=1, which opens no player and keeps no pace"},
        {{"--speed", "2", "--headless"},
         "--speed: has no effect with --headless or --record, which open no window and keep no pace",
         "?speed=2&fast",
         "speed: has no effect with fast=1, which opens no player and keeps no pace"},
        {{"--headless", "--loop"},
         "--loop: has no effect with --headless or --record, which open no window and keep no pace",
         "?fast=1&loop=1",
         "loop: has no effect with fast=1, which opens no player and keeps no pace"},
        {{}, "", "?fast=1&t=5", "t: has no effect with fast=1, which opens no player and keeps no pace"},
        {{"--speed", "2", "--loop"}, "", "?fast=0&speed=2&loop=1&t=5", ""},
        {{"--headless", "--press", "v@1", "--from", "curves"}, "", "?fast=1&press=v@1&from=curves", ""},
        {{"--scene", "nope"},
         "--scene: bad value 'nope' (want a scene: " + scenes + ")",
         "?scene=nope",
         "scene nope: want a scene: " + scenes},
        {{"--scene", "30"},
         "--scene: bad value '30' (want a scene: " + scenes + ")",
         "?scene=30",
         "scene 30: want a scene: " + scenes},
        {{"--scene", "banner", "--from", "rings"},
         "--scene: not with --from: --scene NAME stands for --from NAME --to NAME",
         "?scene=banner&from=rings",
         "scene: not with from: scene=NAME stands for from=NAME&to=NAME"},
    };
    for (const Case& c : cases) {
        if (!c.arguments.empty()) {
            const Read line = from_command_line(c.arguments);
            EXPECT_EQ(line.accepted, c.line_said.empty()) << c.query;
            // For an accepted case the expected text is empty, so this also checks that nothing
            // was printed to stderr.
            EXPECT_EQ(line.message, c.line_said) << c.query;
        }
        const Read page = from_page(c.query);
        EXPECT_EQ(page.accepted, c.page_said.empty()) << c.query;
        EXPECT_EQ(page.message, c.page_said) << c.query;
    }
}

TEST(SharedOptions, EveryPageOptionHasItsCommandLineOptionAndNoOtherNameIsTaken) {
    testing::internal::CaptureStdout();
    Options options;
    const char* help[] = {"vgademo", "--help"};
    // The help goes to stdout, unlike the refusals, and only its text is checked here, not the
    // returned status.
    parse_options(2, help, options);
    const std::string text = testing::internal::GetCapturedStdout();
    for (const SharedOption& option : shared_options) {
        // The space after the name keeps a longer option that merely starts with the same letters
        // from counting as a match.
        EXPECT_NE(text.find(std::string(option.command_line) + " "), std::string::npos) << option.command_line;
        // The value 1 has to suit every option in the table except press, which needs a key and a
        // time.
        EXPECT_TRUE(from_page("?" + std::string(option.page) + (option.page == "press" ? "=v@1" : "=1")).accepted)
            << option.page;
    }
    // Names are matched with their case, need no value to be refused, and are refused after a good
    // option too. The encoded null must not come back raw in the message.
    for (const char* query : {"?sped=4", "?Speed=4", "?other", "?speed=4&x=1", "?%00=1"}) {
        const Read page = from_page(query);
        EXPECT_FALSE(page.accepted) << query;
        EXPECT_NE(page.message.find("unknown option"), std::string::npos) << query << ": " << page.message;
        EXPECT_EQ(page.message.find('\0'), std::string::npos) << query;
    }
}

}  // namespace
}  // namespace vga
