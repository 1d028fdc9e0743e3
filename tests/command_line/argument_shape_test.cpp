// A misspelt option is answered with the one it most likely meant, and only
// when one is near enough to be the meant one.
#include <gtest/gtest.h>

#include "command_line/argument_shape.hpp"

namespace vga {
namespace {

TEST(ArgumentShape, TheNearestOptionOfAMisspeltOne) {
    const std::vector<OptionShape> options = {
        {{"--from"}, "WHERE"},      {{"--to"}, "WHERE"},           {{"--stats-json"}, "FILE"},
        {{"--stats"}, ""},          {{"--record"}, "FILE"},        {{"--record-scale"}, "N"},
        {{"--help", "-h"}, "", false, true},
    };
    struct Case {
        const char* written;
        const char* meant;  // nullptr: none near
    };
    const Case cases[] = {
        {"--frm", "--from"},        {"--form", "--from"},          {"-from", "--from"},
        {"--fromm", "--from"},      {"--recrod", "--record"},      {"--record_scale", "--record-scale"},
        {"--rec", "--record"},      {"--stat", "--stats"},         {"--stats-jsn", "--stats-json"},
        {"--t", nullptr},           {"--x", nullptr},              {"--tx", "--to"},
        {"--banana", nullptr},      {"--", nullptr},               {"--helpp", "--help"},
        {"--frm=3", "--from"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> meant = nearest_option(c.written, options);
        EXPECT_EQ(meant.value_or("none"), c.meant ? c.meant : "none") << c.written;
    }
}

}  // namespace
}  // namespace vga
