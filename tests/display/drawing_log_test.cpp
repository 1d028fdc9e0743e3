// The drawing log as its readers see it: the session's one present marker
// per present point, flagged when the picture repeats; which of a chunk's
// commands a replay that takes only some frames must draw (anything a
// cleared screen hides before its next frame is left out, and nothing that
// shows in one of its frames, or may show in the next chunk, is); and the
// replays that share out the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/drawing_log.hpp"
#include "display/session.hpp"

namespace vga {
namespace {

using Kind = DrawingCommand::Kind;

// A chunk written as letters: P a present, R a present that repeats the
// picture before, F a fill, B a box over the whole screen, b a small box, L
// a line.
std::vector<DrawingCommand> chunk_of(const std::string& letters) {
    std::vector<DrawingCommand> commands;
    for (const char letter : letters) {
        DrawingCommand command{Kind::line, 4, 10, 10, 20, 20, 0};
        if (letter == 'P') command = {Kind::present, 0, 0, 0, 0, 0, 0};
        if (letter == 'R') command = {Kind::present, 1, 0, 0, 0, 0, 0};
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
        // A repeat is not a frame of its own: the frames are counted past it,
        // and wanting the frame it repeats keeps what shows in that one.
        {"LPRFLP", 0, {1}, "011"},
        {"LPRFLP", 0, {0}, "111"},
        {"LRFLP", 3, {3}, "011"},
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
    EXPECT_EQ(mark_shown(chunk_of("LPRRLP"), 2, none, shown), 4U);
}

// Keeps the chunks of a log, as a reader would take them.
class KeptChunks final : public ChunkSink {
public:
    std::unique_ptr<DrawingChunk> hand_over(std::unique_ptr<DrawingChunk> full) override {
        chunks.push_back(std::move(full));
        return std::make_unique<DrawingChunk>();
    }
    void close() override { closed = true; }
    std::vector<std::unique_ptr<DrawingChunk>> chunks;
    bool closed = false;
};

// Keeps a copy of every presented frame, and whether the session said it repeats.
class PresentKeeper final : public RunObserver {
public:
    void frame_presented(const Present& present) override {
        frames.emplace_back(present.surface.data(), present.surface.data() + screen_pixels);
        repeats.push_back(present.repeat);
    }
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<bool> repeats;
};

// A platform that shows nothing.
class ShowsNothing final : public Platform {
public:
    void open() override {}
    void present(const Surface&, std::uint64_t, std::uint64_t) override {}
    void pump_events(KeyQueue&) override {}
    void close() override {}
};

// A few frames: drawn, repeated several times over, drawn again with the
// same pixels (a new frame all the same), cleared.
struct LoggedRun {
    LoggedRun() {
        display.watch(keeper);
        display.log_drawing(&log);
        display.set_graphics_mode();
        const std::uint64_t frame = VirtualClock::present_time(1);
        const auto wait_presents = [&](std::uint64_t presents) {
            display.count_delay_passes(presents * frame / 1000 + 1);
        };
        display.draw_line(10, 10, 200, 100, 4);
        wait_presents(1);
        display.fill_box(20, 20, 60, 60, 2);
        wait_presents(3);  // the first of these shows the box, the others repeat it
        display.fill_box(20, 20, 60, 60, 2);
        wait_presents(1);
        for (int i = 0; i < 12; ++i) {
            display.draw_circle(320, 240, static_cast<float>(10 + 5 * i), i % 15);
            wait_presents(1);
        }
        display.clear_screen();
        wait_presents(2);
        display.log_drawing(nullptr);
        log.close();
    }
    ShowsNothing platform;
    DisplaySession display{platform};
    PresentKeeper keeper;
    KeptChunks chunks;
    DrawingLog log{chunks};
};

TEST(DrawingLogPresents, OneMarkerPerPresentFlaggedWhenThePictureRepeats) {
    const LoggedRun run;
    std::vector<bool> flagged;
    for (const auto& chunk : run.chunks.chunks)
        for (std::size_t i = 0; i < chunk->size; ++i)
            if (chunk->commands[i].kind == Kind::present) flagged.push_back(chunk->commands[i].attribute != 0);
    ASSERT_EQ(flagged.size(), run.keeper.frames.size());
    EXPECT_EQ(flagged, run.keeper.repeats);
    EXPECT_FALSE(flagged.front());
    EXPECT_GE(std::count(flagged.begin(), flagged.end(), true), 2);
    for (std::size_t i = 1; i < flagged.size(); ++i)
        if (flagged[i]) {
            EXPECT_EQ(run.keeper.frames[i], run.keeper.frames[i - 1]) << "present " << i;
        }
    EXPECT_TRUE(run.chunks.closed);
}

// Replays that share out the new frames in turns give each of them once, in
// order, with the pixels the session presented.
TEST(TurnReplay, TheReplaysTogetherGiveEveryNewFrameOnce) {
    const LoggedRun run;
    std::vector<std::vector<std::uint8_t>> wanted;
    for (std::size_t i = 0; i < run.keeper.frames.size(); ++i)
        if (!run.keeper.repeats[i]) wanted.push_back(run.keeper.frames[i]);
    for (const std::size_t turns : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << turns << " replays");
        std::vector<int> taken(wanted.size(), 0);
        for (std::size_t turn = 0; turn < turns; ++turn) {
            TurnReplay replay(turn, turns);
            std::size_t previous = 0;
            bool first = true;
            for (const auto& chunk : run.chunks.chunks) {
                replay.start(*chunk);
                std::size_t frame = 0;
                while (replay.next_frame(frame)) {
                    ASSERT_LT(frame, wanted.size());
                    EXPECT_TRUE(in_turn(frame, turn, turns)) << "frame " << frame;
                    EXPECT_TRUE(first || frame > previous) << "frame " << frame;
                    const std::vector<std::uint8_t> pixels(replay.surface().data(),
                                                           replay.surface().data() + screen_pixels);
                    EXPECT_EQ(pixels, wanted[frame]) << "frame " << frame;
                    ++taken[frame];
                    previous = frame;
                    first = false;
                }
            }
        }
        EXPECT_EQ(taken, std::vector<int>(wanted.size(), 1));
    }
}

}  // namespace
}  // namespace vga
