// --help as a terminal shows it: grouped, in columns that hold, within 80
// columns, ending with the scene names and the window's keys.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "command_line/help_format.hpp"
#include "command_line/options.hpp"

namespace vga {
namespace {

// Returns what --help prints. The capture has to start before parse_options, which writes the help
// itself and gives status 0. The check is an EXPECT because an ASSERT cannot be used in a function
// that returns a value.
std::string help_text() {
    Options options;
    const char* argv[] = {"vgademo", "--help"};
    testing::internal::CaptureStdout();
    const std::optional<int> status = parse_options(2, argv, options);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    return text;
}

TEST(HelpFormat, WrapsWordsIntoTheColumn) {
    struct Case {
        std::string text;
        std::size_t indent, width;
        std::string out;
    };
    // The width counts the indent: "  one two" is 9 columns and fits in 10, but adding " three"
    // would make 15, so a new line starts. A word wider than the column stays whole and overruns
    // it.
    const Case cases[] = {
        {"one two three", 2, 10, "  one two\n  three\n"},
        {"one two three", 0, 80, "one two three\n"},
        {"a  spaced\n text", 1, 80, " a spaced text\n"},
        {"unbreakable-word here", 4, 10, "    unbreakable-word\n    here\n"},
        {"", 4, 10, ""},
        {"très étroit", 0, 5, "très\nétroit\n"},  // columns, not bytes
    };
    for (const Case& c : cases) EXPECT_EQ(wrapped(c.text, c.indent, c.width), c.out) << c.text;
}

TEST(HelpFormat, GroupsTheOptionsInColumnsWithinEightyColumns) {
    const std::string help = help_text();
    std::istringstream lines(help);
    std::string line;
    std::vector<std::string> headings;
    while (std::getline(lines, line)) {
        std::size_t columns = 0;
        // Counts each UTF-8 character once by skipping continuation bytes, whose top two bits are
        // 10: "très" is 5 bytes but 4 columns.
        for (const unsigned char c : line) columns += (c & 0xC0) != 0x80;
        EXPECT_LE(columns, 80u) << line;
        // An option's line: its name and value at the left, its description from column 28.
        if (line.rfind("  -", 0) == 0 && !(line.size() > 28 && line.substr(26, 2) == "  " && line[28] != ' '))
            ADD_FAILURE() << "off the column: " << line;
        if (!line.empty() && line.back() == ':' && line[0] != ' ') headings.push_back(line);
    }
    // Comparing the whole list makes a missing, extra or reordered heading fail.
    EXPECT_EQ(headings, (std::vector<std::string>{"Options:", "The window:", "Without a window: pictures and stats:",
                                                  "Recording:", "Keys and a part of the path:", "Keys in the window:"}));
    for (const char* note : {"Needs:", "Excludes:", "INT in", "TEXT"}) EXPECT_EQ(help.find(note), std::string::npos) << note;
    EXPECT_NE(help.find("rings, spokes, bands, squares,"), std::string::npos);
    // The name and value end at column 18, so ten spaces bring the description to column 28.
    EXPECT_NE(help.find("  --record-scale N          Whole-number scale"), std::string::npos) << help;
    EXPECT_NE(help.find("\n  s, PrintScreen "), std::string::npos);
}

}  // namespace
}  // namespace vga
