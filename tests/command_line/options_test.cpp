// The command line read apart from playing: --from, --to, --scene and
// --list-scenes are only read by parse_options, and come to a range or the
// list once settled on a timeline.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "command_line/options.hpp"
#include "command_line/places.hpp"

namespace vga {
namespace {

std::optional<int> parse(std::vector<const char*> arguments, Options& options) {
    arguments.insert(arguments.begin(), "vgademo");
    return parse_options(static_cast<int>(arguments.size()), arguments.data(), options);
}

// Two plays, of 1 s and 2 s.
Timeline two_plays() {
    Timeline path;
    path.plays = {{1, "bands", 0, 1'000'000'000, 60, true}, {2, "banner", 1'000'000'000, 3'000'000'000, 120, true}};
    path.end_ns = 3'000'000'000;
    path.presents = 180;
    return path;
}

TEST(Options, ReadThePlacesAndPlayNothing) {
    struct Case {
        std::vector<const char*> arguments;
        const char* from;  // the scene named, or nullptr for none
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
        EXPECT_EQ(parse(c.arguments, options), std::nullopt);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no list printed yet
        EXPECT_TRUE(options.range.whole());                     // nothing settled
        const PathPlaces& places = options.places;
        EXPECT_EQ(places.from.has_value(), c.from != nullptr);
        if (c.from) {
            EXPECT_EQ(places.from->scene, c.from);
        }
        EXPECT_EQ(places.to.has_value(), c.to != nullptr);
        if (c.to) {
            EXPECT_EQ(places.to->scene, c.to);
        }
        EXPECT_EQ(places.scene, c.scene);
        EXPECT_EQ(places.list, c.list);
        EXPECT_TRUE(places.wanted());
    }
    Options plain;
    EXPECT_EQ(parse({"--headless"}, plain), std::nullopt);
    EXPECT_FALSE(plain.places.wanted());
}

TEST(Options, SettledPlacesGiveTheRangeTheListOrAnError) {
    struct Case {
        std::vector<const char*> arguments;
        std::optional<int> status;
        const char* said;  // on standard output (the list) or standard error
        std::uint64_t from_ns, to_ns;
    };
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
        ASSERT_EQ(parse(c.arguments, options), std::nullopt);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(settle_places(options.places, two_plays(), options.range), c.status);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE((c.status == 2 ? err : out).find(c.said), std::string::npos) << out << err;
        EXPECT_EQ(options.range.from_ns, c.from_ns);
        EXPECT_EQ(options.range.to_ns, c.to_ns);
    }
}

}  // namespace
}  // namespace vga
