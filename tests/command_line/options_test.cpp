// The command line read apart from playing: --from, --to, --scene and
// --list-scenes are only read by parse_options, and come to a range or the
// list once settled on a timeline.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "command_line/options.hpp"
#include "command_line/path_bounds.hpp"

namespace vga {
namespace {

// Puts a program name in front, since parse_options reads its real arguments from the second entry
// on. The vector is taken by value, so this insertion leaves the caller's table of cases as it
// was.
std::optional<int> parse(std::vector<const char*> arguments, Options& options) {
    arguments.insert(arguments.begin(), "vgademo");
    return parse_options(static_cast<int>(arguments.size()), arguments.data(), options);
}

// Two plays, of 1 s and 2 s.
Timeline two_plays() {
    Timeline path;
    // The plays must meet end to start, and the totals below must agree with them: the path ends
    // where the banner does, at 3 s, and 60 + 120 frames make 180 presents.
    path.plays = {{1, "bands", 0, 1'000'000'000, 60, true}, {2, "banner", 1'000'000'000, 3'000'000'000, 120, true}};
    path.end_ns = 3'000'000'000;
    path.presents = 180;
    return path;
}

TEST(Options, ReadTheBoundsAndPlayNothing) {
    struct Case {
        std::vector<const char*> arguments;
        const char* from;  // the scene named, or nullptr for none
        // A bound given as a time, such as --to 2.5, is still a bound: its entry is not nullptr,
        // so both its presence and its scene field are checked.
        const char* to;
        bool scene, list;
    };
    const Case cases[] = {
        {{"--headless", "--from", "banner", "--to", "2.5"}, "banner", "", false, false},
        {{"--headless", "--scene", "banner"}, "banner", "banner", true, false},
        {{"--list-scenes"}, nullptr, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        Options options;
        testing::internal::CaptureStdout();
        // No status means that the program should go on. Even --list-scenes gives none here,
        // because the list needs a timeline, which parse_options does not have.
        EXPECT_EQ(parse(c.arguments, options), std::nullopt);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no list printed yet
        EXPECT_TRUE(options.range.whole());                     // nothing settled
        const PathBounds& bounds = options.bounds;
        EXPECT_EQ(bounds.from.has_value(), c.from != nullptr);
        if (c.from) {
            EXPECT_EQ(bounds.from->scene, c.from);
        }
        EXPECT_EQ(bounds.to.has_value(), c.to != nullptr);
        if (c.to) {
            EXPECT_EQ(bounds.to->scene, c.to);
        }
        // --scene NAME fills both from and to with the same name. This flag is what tells it apart
        // from --from NAME --to NAME written out.
        EXPECT_EQ(bounds.scene, c.scene);
        EXPECT_EQ(bounds.list, c.list);
        EXPECT_TRUE(bounds.wanted());
    }
    Options plain;
    EXPECT_EQ(parse({"--headless"}, plain), std::nullopt);
    EXPECT_FALSE(plain.bounds.wanted());
}

// Runs both steps in their order: parse_options reads the bounds, then settle_bounds turns them
// into a range, a printed list or an error on the timeline of two_plays.
TEST(Options, SettledBoundsGiveTheRangeTheListOrAnError) {
    struct Case {
        std::vector<const char*> arguments;
        std::optional<int> status;
        const char* said;  // on standard output (the list) or standard error
        std::uint64_t from_ns, to_ns;
    };
    // The end that a default range has, taken from FrameRange itself so that the table follows it.
    // It stays in place when no end is chosen, when only the list is asked for and when settling
    // fails.
    const std::uint64_t open = FrameRange{}.to_ns;
    const Case cases[] = {
        {{"--from", "banner"}, std::nullopt, "", 1'000'000'000, open},
        {{"--scene", "banner"}, std::nullopt, "", 1'000'000'000, 3'000'000'000},
        {{"--list-scenes"}, 0, " 2  banner       1.000000000    3.000000000       120  0:02.00\n", 0, open},
        {{"--scene", "tunnel"},
         2,
         "vgademo: --scene: the path does not play tunnel (it plays bands, banner)\n",
         0,
         open},
        {{"--from", "4"}, 2, "vgademo: --from 4 lies past the end of the path (3.000000000 s)\n", 0, open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        Options options;
        // An ASSERT, because bounds from a refused command line would make the checks after it
        // meaningless.
        ASSERT_EQ(parse(c.arguments, options), std::nullopt);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(settle_bounds(options.bounds, two_plays(), options.range), c.status);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        // Errors are looked for on standard error and the list on standard output, so text sent to
        // the wrong stream fails. Only a part has to match: the banner's line is found wherever it
        // stands in the list, with 0:02.00 as its length, from 1 s to 3 s.
        EXPECT_NE((c.status == 2 ? err : out).find(c.said), std::string::npos) << out << err;
        // These run for the refused cases too: an error must leave the range as it was, from 0 to
        // the open end.
        EXPECT_EQ(options.range.from_ns, c.from_ns);
        EXPECT_EQ(options.range.to_ns, c.to_ns);
    }
}

// What the user reads after a bad command line, whole: the program's own
// words, never the argument library's, and the way to the list of options.
std::string refusal(std::vector<const char*> arguments, std::optional<int>& status) {
    Options options;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    status = parse(std::move(arguments), options);
    // The text is dropped, but the call is needed: it ends the capture, and googletest allows only
    // one at a time for each stream.
    testing::internal::GetCapturedStdout();
    return testing::internal::GetCapturedStderr();
}

TEST(Options, EveryCommandLineErrorIsInTheProgramsOwnWords) {
    struct Case {
        std::vector<const char*> arguments;
        const char* said;
    };
    // A near miss gets a suggestion, as --frm does with --from, while --zzzzzz resembles no option
    // and gets none. A long name after a single dash is reported whole, not as a group of
    // one-letter options. The --scene conflicts come in both orders, since the message must not
    // depend on which option was written first.
    const Case cases[] = {
        {{"--frm", "3"}, "unknown option --frm (did you mean --from?); vgademo --help lists the options"},
        {{"--hedless"}, "unknown option --hedless (did you mean --headless?); vgademo --help lists the options"},
        {{"--recrod", "a.gif"}, "unknown option --recrod (did you mean --record?); vgademo --help lists the options"},
        {{"--stat"}, "unknown option --stat (did you mean --stats?); vgademo --help lists the options"},
        {{"-scene", "banner"}, "unknown option -scene (did you mean --scene?); vgademo --help lists the options"},
        {{"--zzzzzz"}, "unknown option --zzzzzz; vgademo --help lists the options"},
        {{"-x"}, "unknown option -x; vgademo --help lists the options"},
        {{"--headless", "extra"}, "unexpected argument 'extra': vgademo takes only options; vgademo --help lists the options"},
        {{"--", "--from"}, "unexpected argument '--from' after --: vgademo takes only options; vgademo --help lists the options"},
        {{"--from"}, "--from needs a value: --from WHERE; vgademo --help lists the options"},
        {{"--headless", "--press"}, "--press needs a value: --press KEY@SECONDS; vgademo --help lists the options"},
        {{"--record="}, "--record needs a value: --record FILE; vgademo --help lists the options"},
        {{"--from", "1", "--from", "2"}, "--from is given twice; it takes one value"},
        {{"--stats-json=a", "--stats-json", "b"}, "--stats-json is given twice; it takes one value"},
        {{"--headless=3"}, "--headless takes no value (got '--headless=3')"},
        {{"--scale", "20"}, "--scale: '20' is out of range; the window's scale is a whole number from 1 to 12"},
        {{"--record-scale", "3"}, "--record-scale: only with --record, which it sets for"},
        {{"--quality", "high"}, "--quality: only with --record, which it sets for"},
        {{"--scene", "banner", "--from", "1"}, "--scene: not with --from: --scene NAME stands for --from NAME --to NAME"},
        {{"--to", "2", "--scene", "banner"}, "--scene: not with --to: --scene NAME stands for --from NAME --to NAME"},
    };
    // CLI11's phrases, none of which may reach the user.
    const char* library_words[] = {"required", "received", "not in range", "not expected", "excludes", "requires",
                                   "Could not convert", "INT"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::optional<int> status;
        const std::string said = refusal(c.arguments, status);
        EXPECT_EQ(status, 2);
        // Equality, not a search: the message must be the whole of standard error, one line with
        // the program's name in front.
        EXPECT_EQ(said, std::string("vgademo: ") + c.said + "\n");
        // Once the text equals the table's, this guards the table itself: copying one of the
        // library's phrases into an expected message still fails here.
        for (const char* words : library_words) EXPECT_EQ(said.find(words), std::string::npos) << words;
    }
    // --help wins over what else is wrong, as it always did.
    std::optional<int> status;
    // The misspelt option alone would give status 2. With --help present the status is 0 and the
    // help goes to standard output, which refusal drops.
    EXPECT_EQ(refusal({"--frm", "--help"}, status), "");
    EXPECT_EQ(status, 0);
}

// --scale and --record-scale take plain decimal whole numbers only: no
// octal, hexadecimal, sign, spaces or point, each refused for its reason.
TEST(Options, ScalesArePlainDecimalWholeNumbers) {
    struct Case {
        const char* option;
        const char* value;
        // 0 can stand for a refusal because the smallest scale accepted is 1.
        int scale;           // what it gives; 0: refused
        const char* reason;  // the part of the reason that tells it
    };
    // The limits are tried on both sides: 1 and 12 pass for the window while 0 and 13 do not, and
    // 16 passes for a recording while 17 does not. Twenty nines do not fit in 64 bits, yet must
    // still be called out of range. A tab is byte 9 and is shown as \x09, so a tab and a 3 read
    // '\x093' in the message.
    const Case cases[] = {
        {"--scale", "1", 1, ""},
        {"--scale", "12", 12, ""},
        {"--record-scale", "16", 16, ""},
        {"--record-scale", "010", 0, "'010' starts with a 0"},
        {"--record-scale", "0x10", 0, "'0x10' is not written in plain decimal digits"},
        {"--scale", "+3", 0, "'+3' is not written in plain decimal digits"},
        {"--scale", " 3", 0, "' 3' is not written in plain decimal digits"},
        {"--scale", "	3", 0, "'\\x093' is not written in plain decimal digits"},
        {"--scale", "3 ", 0, "'3 ' is not written in plain decimal digits"},
        {"--scale", "-3", 0, "'-3' is not written in plain decimal digits"},
        {"--scale", "2.0", 0, "'2.0' is not a whole number; the window's scale is a whole number from 1 to 12"},
        {"--record-scale", "2.", 0, "'2.' is not a whole number; the recording's scale is a whole number from 1 to 16"},
        {"--scale", "13", 0, "'13' is out of range"},
        {"--scale", "0", 0, "'0' is out of range"},
        {"--record-scale", "17", 0, "'17' is out of range; the recording's scale is a whole number from 1 to 16"},
        {"--scale", "99999999999999999999", 0, "is out of range"},
        {"--scale", "", 0, "the value is empty"},
    };
    for (const Case& c : cases) {
        // The quotes make leading and trailing spaces visible when a case fails.
        SCOPED_TRACE(std::string(c.option) + " '" + c.value + "'");
        const bool recording = std::string(c.option) == "--record-scale";
        std::vector<const char*> arguments{c.option, c.value};
        // --record-scale is refused without --record, so a recording must be named for its good
        // values to pass. No file name is needed for --scale.
        if (recording) arguments.insert(arguments.end(), {"--record", "a.gif"});
        Options options;
        std::optional<int> status;
        const std::string said = refusal(arguments, status);
        if (c.scale == 0) {
            EXPECT_EQ(status, 2);
            // Searching backwards from position 0 can match only at the very start, so this tests
            // that the message begins with the program and the option at fault.
            EXPECT_EQ(said.rfind(std::string("vgademo: ") + c.option + ": ", 0), 0u) << said;
            EXPECT_NE(said.find(c.reason), std::string::npos) << said;
            // A refused value has no scale to compare, so the second parse is left out.
            continue;
        }
        // Parses again because refusal kept its Options to itself. If this fails, the message
        // captured the first time tells why.
        ASSERT_EQ(parse(arguments, options), std::nullopt) << said;
        // The two options write to different fields, each with its own upper limit, so the case's
        // option chooses which one is read.
        EXPECT_EQ(recording ? options.record_scale : options.window.scale, c.scale);
    }
}

}  // namespace
}  // namespace vga
