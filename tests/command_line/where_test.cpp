// Places on the path: how WHERE reads, and what range --from and --to
// choose on a timeline.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scenes/scenes.hpp"
#include "command_line/where.hpp"

namespace vga {
namespace {

TEST(Where, ReadsSecondsAndSceneNames) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> ns;
        const char* scene;  // nullptr: not a place at all
    };
    const Case cases[] = {
        {"83.5", 83'500'000'000, ""},
        {"0", 0, ""},
        {".25", 250'000'000, ""},
        {"12.", 12'000'000'000, ""},
        {"0.000000001", 1, ""},
        {"curves", std::nullopt, "curves"},
        {"tunnel", std::nullopt, "tunnel"},
        {"-1", std::nullopt, nullptr},
        {"Curves", std::nullopt, nullptr},
        {"1e3", std::nullopt, nullptr},
        {"1.2.3", std::nullopt, nullptr},
        {".", std::nullopt, nullptr},
        {"", std::nullopt, nullptr},
        {"5s", std::nullopt, nullptr},
        {"99999999999", std::nullopt, nullptr},
        {"1:23.5", 83'500'000'000, ""},
        {"0:00", 0, ""},
        {"2:05", 125'000'000'000, ""},
        {"10:59.999999999", 659'999'999'999, ""},
        {"1:23.", 83'000'000'000, ""},
        {"1:60", std::nullopt, nullptr},
        {"1:5", std::nullopt, nullptr},
        {"1:5.5", std::nullopt, nullptr},
        {":23", std::nullopt, nullptr},
        {"1:234", std::nullopt, nullptr},
        {"1:23:45", std::nullopt, nullptr},
        {"1:.5", std::nullopt, nullptr},
        {"-1:23", std::nullopt, nullptr},
        {"1:23.5.5", std::nullopt, nullptr},
        // Any number of digits reads exactly, to the nearest nanosecond.
        {"0.0000000004999", 0, ""},
        {"0.0000000005", 1, ""},
        {"0.9999999999", 1'000'000'000, ""},
        {"000000000000083.5", 83'500'000'000, ""},
        {"1000000000", 1'000'000'000'000'000'000, ""},
        {"1000000000.0000000001", 1'000'000'000'000'000'000, ""},
        {"1000000000.000000001", std::nullopt, nullptr},
        {"1000000000.0000000005", std::nullopt, nullptr},
        {"10000000000", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        const std::optional<Where> where = parse_where(c.text, why);
        ASSERT_EQ(where.has_value(), c.scene != nullptr) << why;
        if (!where) {
            EXPECT_FALSE(why.empty());
            continue;
        }
        EXPECT_EQ(where->ns, c.ns);
        EXPECT_EQ(where->scene, c.scene);
    }
}

// A tiny time of thousands of digits is a time of 0 s, or of 1 ns, not one
// past the end: the digits are read as written, never through a type that
// would underflow.
TEST(Where, AValidTinyNumberOfAnyLengthIsATime) {
    const std::string zeros(4950, '0');
    std::string why;
    std::optional<Where> where = parse_where("0." + zeros + "1", why);
    ASSERT_TRUE(where) << why;
    EXPECT_EQ(where->ns, 0u);
    where = parse_where("0.000000000" + zeros + "1", why);
    ASSERT_TRUE(where) << why;
    EXPECT_EQ(where->ns, 0u);
    where = parse_where("0.0000000009" + zeros, why);
    ASSERT_TRUE(where) << why;
    EXPECT_EQ(where->ns, 1u);
    where = parse_where("1:00." + zeros + "1", why);
    ASSERT_TRUE(where) << why;
    EXPECT_EQ(where->ns, 60'000'000'000u);
    EXPECT_FALSE(parse_where("1" + zeros, why));
    EXPECT_EQ(why, "past the end of any path");
}

TEST(Where, EveryNameOfAScenePlayIsAPlace) {
    for (std::string_view name : scene_names) {
        std::string why;
        EXPECT_TRUE(parse_where(name, why)) << name;
    }
}

// Two plays of 1 s and 2 s, and a third play of the first scene.
Timeline three_plays() {
    Timeline timeline;
    // The plays join without gaps at 60 presents a second, so their counts 60 + 120 + 60 must
    // agree with the total of 240 below. Repeating "bands" makes a lookup by name ambiguous on
    // purpose.
    timeline.plays = {{1, "bands", 0, 1'000'000'000, 60},
                      {2, "banner", 1'000'000'000, 3'000'000'000, 120},
                      {3, "bands", 3'000'000'000, 4'000'000'000, 60}};
    timeline.end_ns = 4'000'000'000;
    timeline.presents = 240;
    return timeline;
}

Where place(const char* text) {
    std::string why;
    // Read without a check, so the text must be one that parse_where accepts.
    return *parse_where(text, why);
}

TEST(Where, ChoosesTheRangeOnTheTimeline) {
    struct Case {
        std::optional<Where> from, to;
        std::uint64_t from_ns, to_ns;
    };
    // Taken from a default range, so the cases need not know which value means "no end".
    const std::uint64_t open = FrameRange{}.to_ns;
    // A scene name gives its play's start as --from and its end as --to: "banner" is 1 s in the
    // one place and 3 s in the other.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0, open},
        {place("banner"), std::nullopt, 1'000'000'000, open},
        {std::nullopt, place("banner"), 0, 3'000'000'000},
        {place("bands"), place("bands"), 0, 1'000'000'000},  // the first play of the name
        {place("0.5"), place("banner"), 500'000'000, 3'000'000'000},
        {place("4"), std::nullopt, 4'000'000'000, open},  // the last present lies at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.from ? c.from->text : "-") << " to " << (c.to ? c.to->text : "-"));
        const RangeChoice choice = choose_range(c.from, c.to, three_plays());
        EXPECT_EQ(choice.error, "");
        EXPECT_EQ(choice.range.from_ns, c.from_ns);
        EXPECT_EQ(choice.range.to_ns, c.to_ns);
    }
}

TEST(Where, RefusesPlacesThePathCannotGive) {
    struct Case {
        std::optional<Where> from, to;
        const char* said;
    };
    // Presents lie at multiples of 1/60 s. From 3.99 to 3.995 falls between present 239 at 3.983 s
    // and present 240 at 4 s, so the range is in order and on the path but holds no picture.
    const Case cases[] = {
        {place("tunnel"), std::nullopt, "does not play tunnel"},
        {std::nullopt, place("rings"), "does not play rings"},
        {place("4.5"), std::nullopt, "past the end"},
        {std::nullopt, place("4.000000001"), "past the end"},
        {place("banner"), place("0.5"), "before"},
        {place("3.99"), place("3.995"), "no frame"},
        {place("1.001"), place("1.01"), "no frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const RangeChoice choice = choose_range(c.from, c.to, three_plays());
        // Looks for a fragment, so the rest of the message may change; an empty error fails too.
        EXPECT_NE(choice.error.find(c.said), std::string::npos) << choice.error;
    }
}

// A run stopped at 1.49 s, in the middle of the banner: which questions the
// timeline so far settles, and which need more of the run.
TEST(Where, ARunSoFarSettlesWhatItHasPassed) {
    Timeline so_far;
    so_far.plays = {{1, "bands", 0, 1'000'000'000, 60, true}, {2, "banner", 1'000'000'000, 1'490'000'000, 29, false}};
    so_far.end_ns = 1'490'000'000;
    // Presents up to 1.49 s: 1.49 * 60 = 89.4, hence 89, of which 60 belong to the first play and
    // 29 to the second.
    so_far.presents = 89;
    so_far.complete = false;
    struct Case {
        std::optional<Where> from, to;
        bool settled;
    };
    // An open end needs no more of the run once the start is known, so "banner" alone is settled
    // while it still plays. A --from of 1.485 s is already passed, but present 89 lay at 1.483 s,
    // before it.
    const Case cases[] = {
        {place("banner"), std::nullopt, true},
        {place("bands"), place("bands"), true},
        {place("1.2"), place("1.4"), true},
        {std::nullopt, place("banner"), false},  // not over yet
        {place("tunnel"), std::nullopt, false},  // perhaps later on the path
        {place("2"), std::nullopt, false},
        {place("1.485"), std::nullopt, false},  // its first frame, at 1.5 s, is still to come
        {std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.from ? c.from->text : "-") << " to " << (c.to ? c.to->text : "-"));
        EXPECT_EQ(range_settled(c.from, c.to, so_far), c.settled);
        if (c.settled) {
            // A settled question must be answerable from the partial timeline itself. The
            // unsettled ones are not put to choose_range, as a name missing so far would be
            // refused there.
            EXPECT_EQ(choose_range(c.from, c.to, so_far).error, "");
        }
    }
}

}  // namespace
}  // namespace vga
