// The page's address options, read as the command line reads its own.
#include "web/shared/web_options.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace {

using vga::parse_web_options;
using vga::WebOptions;

// A message instead of options is recorded as a failure, and default options come back, so the
// caller's checks still run instead of std::get throwing on the wrong alternative.
WebOptions parsed(std::string_view query) {
    auto result = parse_web_options(query);
    if (const std::string* message = std::get_if<std::string>(&result)) ADD_FAILURE() << query << ": " << *message;
    return std::holds_alternative<WebOptions>(result) ? std::get<WebOptions>(result) : WebOptions{};
}

TEST(WebOptions, NoOptionsPlayAtThePeriodPace) {
    // "?&" holds only empty options around the separator, which must be skipped and not reported
    // as unknown.
    for (std::string_view query : {"", "?", "?&"}) {
        const WebOptions options = parsed(query);
        EXPECT_EQ(options.speed, 1.0L) << query;
        EXPECT_FALSE(options.fast) << query;
        EXPECT_TRUE(options.presses.empty()) << query;
    }
}

TEST(WebOptions, SpeedFastAndPresses) {
    const WebOptions options = parsed("?speed=4&press=v@3.5&press=Up%400&press=%20@1");
    EXPECT_EQ(options.speed, 4.0L);
    EXPECT_FALSE(options.fast);
    EXPECT_TRUE(parsed("?fast=1&press=v@3.5").fast);
    ASSERT_EQ(options.presses.size(), 3u);
    EXPECT_EQ(options.presses[0].key, "v");
    EXPECT_EQ(options.presses[0].at_ns, 3'500'000'000u);
    EXPECT_EQ(options.presses[1].key, (std::string{'\0', '\x48'}));
    EXPECT_EQ(options.presses[1].at_ns, 0u);
    EXPECT_EQ(options.presses[2].key, " ");
    EXPECT_EQ(parsed("speed=0.25").speed, 0.25L);
    EXPECT_TRUE(parsed("?fast").fast);
    EXPECT_FALSE(parsed("?fast=0").fast);
}

TEST(WebOptions, BadValuesGiveOneLine) {
    // The last two queries decode to a zero byte and a newline, so a message that quoted them raw
    // would fail the checks below.
    for (std::string_view query :
         {"?speed=0", "?speed=-1", "?speed=", "?speed=fast", "?speed=inf", "?press=v", "?press=@1", "?press=v@",
          "?press=v@-1", "?press=Nope@1", "?press=v@1e99", "?fast=yes", "?other=1", "?other", "?speed=1e-400",
          "?speed=%00", "?press=%0A@1"}) {
        const auto result = parse_web_options(query);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << query;
        const std::string& message = std::get<std::string>(result);
        EXPECT_FALSE(message.empty()) << query;
        EXPECT_EQ(message.find('\n'), std::string::npos) << query;
        EXPECT_EQ(message.find('\0'), std::string::npos) << query;
    }
}

// As strict as the command line: a scene is not given with an end of the
// range it sets, and an option of one value is not given twice (the last
// one would silently win); only press may come again.
TEST(WebOptions, ARangeAndOneValueOptionsAreAsStrictAsOnTheCommandLine) {
    struct Case {
        std::string_view query;
        const char* said;
    };
    const Case cases[] = {
        {"?scene=banner&from=rings", "scene: not with from: scene=NAME stands for from=NAME&to=NAME"},
        {"?to=3&scene=banner", "scene: not with to: scene=NAME stands for from=NAME&to=NAME"},
        {"?from=1&from=2", "from is given twice; it takes one value"},
        {"?to=1&to=2", "to is given twice; it takes one value"},
        {"?t=1&t=2", "t is given twice; it takes one value"},
        {"?scene=rings&scene=tunnel", "scene is given twice; it takes one value"},
        {"?speed=2&speed=2", "speed is given twice; it takes one value"},
        {"?fast=1&fast", "fast is given twice; it takes one value"},
        {"?loop=1&loop=0", "loop is given twice; it takes one value"},
        {"?f%72om=1&from=2", "from is given twice; it takes one value"},
    };
    for (const Case& c : cases) {
        const auto result = parse_web_options(c.query);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.query;
        EXPECT_EQ(std::get<std::string>(result), c.said) << c.query;
    }
    const WebOptions options = parsed("?press=v@1&press=x@2&from=rings&to=banner&t=3");
    EXPECT_EQ(options.presses.size(), 2u);
    EXPECT_EQ(options.t_ns, 3'000'000'000u);
}

}  // namespace

// A #t= in the fragment is the later word on where to open: a seek in the
// page writes it beside the ?t= the page opened with, and a reload opens at
// it, as a video site's link with both does.
TEST(WebOptions, TheFragmentsMomentTakesThePlaceOfTheQuerys) {
    struct Case {
        std::string_view query, fragment;
        std::optional<std::uint64_t> t_ns;
    };
    const Case cases[] = {
        {"?t=5", "#t=10", 10'000'000'000u},
        {"?from=rings&t=5", "#t=1:23.5", 83'500'000'000u},
        {"", "#t=0:07.25", 7'250'000'000u},
        {"?t=5", "", 5'000'000'000u},
        {"?t=5", "#top", 5'000'000'000u},
        {"", "#", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto result = parse_web_options(c.query, c.fragment);
        const std::string shown_case = std::string(c.query) + std::string(c.fragment);
        ASSERT_TRUE(std::holds_alternative<WebOptions>(result)) << shown_case << ": " << std::get<std::string>(result);
        EXPECT_EQ(std::get<WebOptions>(result).t_ns, c.t_ns) << shown_case;
    }
    // The fragment's moment is read as the query's is, and the query as
    // strictly as ever.
    struct Refused {
        std::string_view query, fragment;
        const char* said;
    };
    const Refused refused[] = {
        {"?t=5", "#t=curves", "t curves: want seconds or minutes and seconds, such as t=83.5 or t=1:23.5"},
        {"", "#t=-3", "t -3: a time before the start"},
        {"?t=1&t=2", "#t=3", "t is given twice; it takes one value"},
        {"?fast=1", "#t=5", "t: has no effect with fast=1, which opens no player and keeps no pace"},
    };
    for (const Refused& c : refused) {
        const auto result = parse_web_options(c.query, c.fragment);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.query << c.fragment;
        EXPECT_EQ(std::get<std::string>(result), c.said) << c.query << c.fragment;
    }
}
