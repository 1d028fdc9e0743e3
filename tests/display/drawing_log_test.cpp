// Which of a chunk's commands a replay that takes only some frames must
// draw: anything a cleared screen hides before its next frame is left out,
// and nothing that shows in one of its frames, or may show in the next
// chunk, is.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "display/drawing_log.hpp"

namespace vga {
namespace {

using Kind = DrawingCommand::Kind;

// A chunk written as letters: P a present, F a fill, B a box over the whole
// screen, b a small box, L a line.
std::vector<DrawingCommand> chunk_of(const std::string& letters) {
    std::vector<DrawingCommand> commands;
    for (const char letter : letters) {
        DrawingCommand command{Kind::line, 4, 10, 10, 20, 20, 0};
        if (letter == 'P') command.kind = Kind::present;
        if (letter == 'F') command.kind = Kind::fill;
        if (letter == 'B') command = {Kind::box, 1, -5, 0, 700, 479, 0};
        if (letter == 'b') command = {Kind::box, 1, 0, 0, 639, 478, 0};
        commands.push_back(command);
    }
    return commands;
}

// The drawing commands' flags in order, '1' drawn and '0' left out.
std::string drawn(const std::string& letters, std::size_t first_present, const std::set<std::size_t>& wanted) {
    const std::vector<DrawingCommand> commands = chunk_of(letters);
    std::vector<bool> shown;
    mark_shown(commands, first_present, [&](std::size_t present) { return wanted.count(present) != 0; }, shown);
    std::string flags;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i].kind != Kind::present) flags += shown[i] ? '1' : '0';
    return flags;
}

TEST(DrawingLogShown, CommandsHiddenBeforeAWantedFrameAreLeftOut) {
    struct Case {
        const char* letters;
        std::size_t first_present;
        std::set<std::size_t> wanted;
        const char* drawn;
    };
    const Case cases[] = {
        // Everything before a wanted frame shows in it.
        {"LPLP", 0, {0}, "11"},
        // The end of a chunk counts as wanted: the next chunk may need it.
        {"LFP", 0, {}, "01"},
        // A frame nobody here takes, then a cleared screen: its line is left out.
        {"LPFLP", 0, {1}, "011"},
        // The same with the frames counted on from an earlier chunk.
        {"LPFLP", 5, {6}, "011"},
        {"LPFLP", 5, {5}, "111"},
        // A box over the whole screen hides like a fill; a smaller one does not.
        {"LPBLP", 0, {1}, "011"},
        {"LPbLP", 0, {1}, "111"},
        // Two clears in a row: the first is hidden by the second.
        {"LFFLP", 0, {0}, "0011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.letters << " from present " << c.first_present);
        EXPECT_EQ(drawn(c.letters, c.first_present, c.wanted), c.drawn);
    }
}

TEST(DrawingLogShown, GivesThePresentAfterTheChunk) {
    std::vector<bool> shown;
    const auto none = [](std::size_t) { return false; };
    EXPECT_EQ(mark_shown(chunk_of("LPLPFP"), 7, none, shown), 10U);
    EXPECT_EQ(mark_shown(chunk_of("LL"), 7, none, shown), 7U);
    EXPECT_EQ(mark_shown(chunk_of(""), 0, none, shown), 0U);
}

}  // namespace
}  // namespace vga
