// --calls against the drawing log of the same run: on a few stretches of
// the path, which between them make every operation, each line's every
// field agrees with what the session logged, counted and charged, its line
// of code in the source tree makes that call, and every logged command of
// the stretch's frames has its line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/call_pixels.hpp"
#include "display/costs.hpp"
#include "display/cp437.hpp"
#include "display/drawing_log.hpp"
#include "display/session.hpp"
#include "stats/calls_output.hpp"
#include "display/headless_platform.hpp"
#include "demo/sequence.hpp"

namespace vga {
namespace {

namespace fs = std::filesystem;
using Kind = DrawingCommand::Kind;
using nlohmann::json;

constexpr std::uint64_t second = 1'000'000'000;

// A drawing command of the log with the frame it first shows in and, for a
// text, its bytes.
struct Logged {
    DrawingCommand command;
    std::uint64_t frame;
    std::string text;
};

// Keeps the whole log of a run, the session's present markers in it.
class KeptLog final : public ChunkSink, public RunObserver {
public:
    KeptLog() : log(*this) {}
    std::unique_ptr<DrawingChunk> hand_over(std::unique_ptr<DrawingChunk> full) override {
        chunks_.push_back(std::move(full));
        return std::make_unique<DrawingChunk>();
    }
    void close() override {}

    std::vector<Logged> commands() const {
        std::vector<Logged> all;
        std::uint64_t frame = 1;
        for (const auto& chunk : chunks_) {
            for (std::size_t i = 0; i < chunk->size; ++i) {
                const DrawingCommand& command = chunk->commands[i];
                if (command.kind == Kind::present) {
                    ++frame;
                    continue;
                }
                std::string text;
                if (command.kind == Kind::text) {
                    std::uint32_t length = 0;
                    std::memcpy(&length, chunk->text.data() + command.text_at, sizeof length);
                    text = chunk->text.substr(command.text_at + sizeof length, length);
                }
                all.push_back({command, frame, text});
            }
        }
        return all;
    }

    DrawingLog log;

private:
    std::vector<std::unique_ptr<DrawingChunk>> chunks_;
};

// Passes every call on to the output and keeps the coordinates of each, to
// see that they read back from the file exactly.
class KeptCoordinates final : public CallListener {
public:
    KeptCoordinates(CallListener& output, FrameRange range) : output_(output), range_(range) {}
    void called(const DisplayCall& call) override {
        if (range_.contains(VirtualClock::present_time(call.frame))) kept[call.time_ns] = call.coordinates;
        output_.called(call);
    }
    std::map<std::uint64_t, std::array<float, 4>> kept;  // by the time each call was made

private:
    CallListener& output_;
    FrameRange range_;
};

std::string utf8_of_cp437(const std::string& bytes) {
    std::string text;
    for (const char byte : bytes) {
        const char32_t c = cp437_code_points[static_cast<unsigned char>(byte)];
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The pixels a drawing command sets on an empty screen, and the points a
// circle's walk visits.
struct Drawn {
    std::uint64_t pixels;
    std::uint64_t work;
};
Drawn draw_alone(Kind kind, const std::vector<int>& at) {
    Surface surface;
    surface.fill(0);
    std::uint64_t work = 0;
    if (kind == Kind::line) work = rasterise_line(surface, {at[0], at[1]}, {at[2], at[3]}, 1);
    if (kind == Kind::box) work = rasterise_box(surface, {at[0], at[1]}, {at[2], at[3]}, 1);
    if (kind == Kind::circle) work = rasterise_circle(surface, {at[0], at[1]}, at[2], 1);
    std::uint64_t pixels = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) pixels += surface.at(x, y) != 0;
    return {pixels, work};
}

// The lines of `file`, a path in the project, from 1 (kept once read).
const std::vector<std::string>& source_lines(const std::string& file) {
    static std::map<std::string, std::vector<std::string>> read;
    std::vector<std::string>& lines = read[file];
    if (lines.empty()) {
        std::ifstream source(std::string(VGA_SOURCE_DIR) + "/" + file);
        lines.emplace_back();
        for (std::string line; std::getline(source, line);) lines.push_back(std::move(line));
    }
    return lines;
}

struct Stretch {
    const char* name;
    std::uint64_t from_ns, to_ns;
    std::vector<ScheduledKey> presses;
    std::set<std::string> operations;  // made in it, at least
    std::set<std::string> files;       // the scenes' sources its calls come from
};

void PrintTo(const Stretch& stretch, std::ostream* out) { *out << stretch.name; }

class CallsTest : public testing::TestWithParam<Stretch> {};

TEST_P(CallsTest, EveryCallOfTheFramesAgreesWithTheDrawingLog) {
    const Stretch& stretch = GetParam();
    const fs::path file = fs::temp_directory_path() /
                          ("vgademo-calls-" + std::string(stretch.name) + "-" + std::to_string(getpid()) + ".jsonl");
    const FrameRange range{stretch.from_ns, stretch.to_ns};

    HeadlessPlatform platform;
    DisplaySession display(platform);
    for (const ScheduledKey& press : stretch.presses) display.schedule_key(press);
    KeptLog kept_log;
    display.log_drawing(&kept_log.log);
    display.watch(kept_log);
    CallsOutput output(file.string(), range);
    KeptCoordinates coordinates(output, range);
    display.listen_to_calls(&coordinates);
    display.watch(output);
    ASSERT_EQ(run_demo(display), 0);
    kept_log.log.close();
    ASSERT_EQ(output.finish(), "");
    const std::vector<ScenePlay>& plays = display.plays();

    std::vector<json> lines;
    {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    }
    fs::remove(file);
    ASSERT_FALSE(lines.empty());

    // The log's commands of the stretch's frames, in order, but for the
    // first: the graphics mode's black screen, which is no call.
    std::vector<Logged> logged;
    const std::vector<Logged> commands = kept_log.commands();
    ASSERT_EQ(commands.at(0).command.kind, Kind::fill);
    for (std::size_t i = 1; i < commands.size(); ++i)
        if (range.contains(VirtualClock::present_time(commands[i].frame))) logged.push_back(commands[i]);
    std::size_t next_logged = 0;

    std::set<std::string> operations;
    std::set<std::string> keys;
    std::set<std::string> files;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const json& line = lines[i];
        SCOPED_TRACE(line.dump());
        const std::string op = line.at("op");
        operations.insert(op);
        const auto t = static_cast<std::uint64_t>(std::llround(line.at("t").get<double>() * second));
        const std::uint64_t frame = line.at("frame");
        const std::uint64_t px = line.at("px");
        const std::uint64_t ns = line.at("ns");
        const std::vector<int> at = line.at("at");

        std::set<std::string> fields = {"play", "call", "frame", "t", "op", "src", "at", "px", "ns"};
        fields.insert(op == "print_text" ? "text" : "args");
        if (op == "poll_key") fields.insert("key");
        std::set<std::string> written;
        for (const auto& [name, value] : line.items()) written.insert(name);
        EXPECT_EQ(written, fields);

        // The line of code, a scene's file from the top of the project
        // (whatever the build's folder) and a line there that makes this
        // call: it names the operation.
        const std::string src = line.at("src");
        ASSERT_EQ(src.rfind("scenes/", 0), 0u);
        const std::size_t colon = src.rfind(':');
        ASSERT_NE(colon, std::string::npos);
        const std::vector<std::string>& source = source_lines(src.substr(0, colon));
        const std::size_t number = std::stoul(src.substr(colon + 1));
        ASSERT_LT(number, source.size());
        EXPECT_NE(source[number].find(op + "("), std::string::npos) << source[number];
        files.insert(src.substr(0, colon));

        // The frame is the first present at or after the call, and in the range.
        EXPECT_GT(frame * 50'000'000, 3 * t);
        EXPECT_LE((frame - 1) * 50'000'000, 3 * t);
        EXPECT_TRUE(range.contains(VirtualClock::present_time(frame)));
        // The next call comes after this one's cost and any pacing passes.
        if (i + 1 < lines.size()) {
            const auto next = static_cast<std::uint64_t>(std::llround(lines[i + 1].at("t").get<double>() * second));
            ASSERT_GE(next, t + ns);
            EXPECT_EQ((next - t - ns) % cost::delay_pass, 0u);
        }

        // The play it was made in, and its number there counted from 1.
        const ScenePlay* play = nullptr;
        for (const ScenePlay& candidate : plays)
            if (candidate.start_ns <= t && t < candidate.end_ns) play = &candidate;
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(line.at("play"), play->name);
        const std::uint64_t call = line.at("call");
        const bool first_of_play = i == 0 || lines[i - 1].at("t").get<double>() * second < play->start_ns;
        const bool last_of_play = i + 1 == lines.size() || lines[i + 1].at("t").get<double>() * second >= play->end_ns;
        if (!first_of_play) {
            EXPECT_EQ(call, lines[i - 1].at("call").get<std::uint64_t>() + 1);
        } else if (i != 0) {
            EXPECT_EQ(call, 1u);
        }
        if (last_of_play && i + 1 != lines.size()) {
            std::uint64_t calls = 0;
            for (const std::uint64_t count : play->calls) calls += count;
            EXPECT_EQ(call, calls);
        }

        // The arguments read back to the very floats the scene passed, and
        // round to the pixels given.
        if (op == "draw_line" || op == "fill_box" || op == "draw_circle") {
            const std::vector<double> args = line.at("args");
            const std::size_t coordinates_count = op == "draw_circle" ? 3 : 4;
            ASSERT_EQ(args.size(), coordinates_count + 1);
            ASSERT_EQ(at.size(), coordinates_count);
            const std::array<float, 4>& passed = coordinates.kept.at(t);
            for (std::size_t k = 0; k < coordinates_count; ++k) {
                const auto value = static_cast<float>(args[k]);
                EXPECT_EQ(std::memcmp(&value, &passed[k], sizeof value), 0) << k;
                EXPECT_EQ(to_pixel(value), at[k]) << k;
            }
        }
        if (op == "set_text_cursor") {
            EXPECT_EQ(line.at("args"), json({at[0], at[1]}));
            EXPECT_EQ(px, 0u);
            EXPECT_EQ(ns, cost::call);
        }
        if (op == "poll_key") {
            EXPECT_EQ(line.at("args"), json::array());
            EXPECT_TRUE(at.empty());
            EXPECT_EQ(px, 0u);
            EXPECT_EQ(ns, cost::call);
            if (line.at("key") != "") keys.insert(line.at("key").get<std::string>() + "@" + std::to_string(t / second));
        }

        // Where it drew and the pixels it set, against its logged command.
        Kind kind = Kind::present;  // nothing logged
        if (op == "draw_line" && px != 0) kind = Kind::line;
        if (op == "fill_box" && px != 0) kind = Kind::box;
        if (op == "draw_circle" && at[0] + at[2] >= 0 && at[0] - at[2] < screen_width && at[1] + at[2] >= 0 &&
            at[1] - at[2] < screen_height)
            kind = Kind::circle;
        if (op == "clear_screen") kind = Kind::fill;
        if (op == "print_text") kind = Kind::text;
        if (op == "draw_line" || op == "fill_box" || op == "draw_circle") {
            const Kind drawn_as = op == "draw_line" ? Kind::line : op == "fill_box" ? Kind::box : Kind::circle;
            const Drawn alone = draw_alone(drawn_as, at);
            EXPECT_EQ(px, alone.pixels);
            const std::uint64_t per = op == "draw_line"  ? cost::line_pixel * px
                                      : op == "fill_box" ? cost::filled_pixel * px
                                                         : cost::circle_point * alone.work;
            EXPECT_EQ(ns, cost::call + per);
        }
        if (kind == Kind::present) continue;
        ASSERT_LT(next_logged, logged.size()) << "a drawing call with no command in the log";
        const Logged& command = logged[next_logged++];
        ASSERT_EQ(command.command.kind, kind);
        EXPECT_EQ(command.frame, frame);
        const DrawingCommand& c = command.command;
        if (kind == Kind::line || kind == Kind::box) {
            EXPECT_EQ(at, (std::vector<int>{c.x1, c.y1, c.x2, c.y2}));
        }
        if (kind == Kind::circle) {
            EXPECT_EQ(at, (std::vector<int>{c.x1, c.y1, c.x2}));
        }
        if (kind == Kind::fill) {
            EXPECT_EQ(line.at("args"), json::array());
            EXPECT_TRUE(at.empty());
            EXPECT_EQ(px, static_cast<std::uint64_t>(screen_pixels));
            EXPECT_EQ(ns, cost::call + cost::filled_pixel * screen_pixels);
        }
        if (kind == Kind::text) {
            EXPECT_EQ(line.at("text"), utf8_of_cp437(command.text));
            TextCursor cursor{c.x1, c.y1};
            Surface scratch;
            const PrintWork work = print_at_cursor(scratch, cursor, command.text);
            const TextCursor first = first_cell({c.x1, c.y1}, command.text.size());
            EXPECT_EQ(at, (std::vector<int>{first.row, first.column, cursor.row, cursor.column}));
            EXPECT_EQ(px, print_pixels_set({c.x1, c.y1}, command.text.size(), work.scrolls));
            EXPECT_EQ(ns, cost::call + cost::character * work.characters + cost::text_scroll * work.scrolls);
        }
    }
    EXPECT_EQ(next_logged, logged.size()) << "commands of the log with no line";
    for (const std::string& op : stretch.operations) EXPECT_EQ(operations.count(op), 1u) << op;
    EXPECT_EQ(files, stretch.files);
    if (!stretch.presses.empty()) {
        std::set<std::string> pressed;
        for (const ScheduledKey& press : stretch.presses)
            pressed.insert((press.key == std::string{'\0', 0x48} ? "Up" : press.key) + "@" +
                           std::to_string(press.at_ns / second));
        EXPECT_EQ(keys, pressed);
    }
}

// Together these make every operation of the table.
INSTANTIATE_TEST_SUITE_P(
    Stretches, CallsTest,
    testing::Values(
        // The rings poll each frame: keys pressed are given as --press names them.
        Stretch{"rings_with_keys",
                900'000'000,
                2'100'000'000,
                {{std::string{'\0', 0x48}, 1 * second}, {"x", 2 * second}},
                {"poll_key", "draw_circle"},
                {"scenes/rings.cpp"}},
        // From the rings' last frames into the spokes: a play ends, the next starts at call 1.
        Stretch{"rings_to_spokes",
                16'950'000'000,
                17'300'000'000,
                {},
                {"poll_key", "draw_circle", "draw_line"},
                {"scenes/rings.cpp", "scenes/spokes.cpp"}},
        // The squares' last frame and the greetings' texts, whole.
        Stretch{"greetings",
                56'200'000'000,
                60'247'157'000,
                {},
                {"draw_line", "set_text_cursor", "print_text"},
                {"scenes/squares.cpp", "scenes/greetings.cpp"}},
        Stretch{"bands", 30'796'200'000, 31'300'000'000, {}, {"fill_box", "draw_line"},
                {"scenes/spokes.cpp", "scenes/bands.cpp"}},
        // The skip: the rings' one poll, then the banner's start.
        Stretch{"banner",
                0,
                100'000'000,
                {{"v", 0}},
                {"poll_key", "fill_box", "set_text_cursor", "print_text", "draw_line"},
                {"scenes/rings.cpp", "scenes/banner.cpp"}},
        // The sides are drawn by a function of the scene's own.
        Stretch{"tunnel",
                109'226'433'360,
                109'600'000'000,
                {},
                {"clear_screen", "draw_line"},
                {"scenes/bands.cpp", "scenes/tunnel.cpp"}}),
    [](const testing::TestParamInfo<Stretch>& stretch) { return std::string(stretch.param.name); });

}  // namespace
}  // namespace vga
