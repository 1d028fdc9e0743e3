// The program as a user runs it: the headless command line, its pictures,
// its stats and its errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "output/palette_png.hpp"

namespace vga {
namespace {

namespace fs = std::filesystem;

// Starts the built program through a shell and judges it from outside: by its exit status, its two
// standard streams and the files it leaves. Tests on the fixture get a folder of their own, where
// run() redirects the streams and where pictures, stats and recordings land to be read back. Each
// run() overwrites the folder's "out" and "err", so a Result carries their text as copies that
// outlast the next run. Tests of refused commands pair the status (2 for a bad command line, 1 for
// a failure) with a count of the error lines and with output that must be absent, which shows that
// nothing was played.
struct Result {
    int status;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string rather than as an error. Tests that need
// the file to exist must check that separately, or parse the text, which fails on an empty one.
std::string slurp(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ProgramTest : public testing::Test {
protected:
    // The test's name and the process id together keep apart tests that run at the same time in
    // separate processes. Process ids come round again, so a folder left by an earlier process
    // that died before TearDown is removed first; without that its files would show up in the
    // listings.
    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        work_ = fs::temp_directory_path() / (std::string("vgademo-") + test->name() + "-" + std::to_string(getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override { fs::remove_all(work_); }

    // The arguments reach the shell as they stand, so a caller quotes its own paths and may use
    // $(printf ...) or $PWD. The text in before is shell code put in front of the program, such as
    // "cd 'folder' && " or "ulimit -s 300 && ", and must bring its own "&&". The redirections come
    // last and so belong to the program, not to that prefix. Standard input is empty, so a run
    // cannot wait for a typist.
    Result run(const std::string& arguments, const fs::path& program = VGADEMO_PATH, const std::string& before = "") {
        const std::string command = before + "'" + program.string() + "' " + arguments + " >'" +
                                    (work_ / "out").string() + "' 2>'" + (work_ / "err").string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        // system() returns a wait status, not an exit code: on Linux an exit with 2 comes back as
        // 512, so it has to be unpacked. A shell that did not exit normally gives -1, a status
        // that no test expects.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(work_ / "out"), slurp(work_ / "err")};
    }

    // A folder is iterated in no promised order, hence the sort before the exact comparisons.
    // Entries of every kind are listed, so a stray file makes a comparison fail, and a folder that
    // does not exist throws, which gtest reports as a failure.
    std::vector<std::string> pictures(const fs::path& directory) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A picture is one palette index per pixel, row after row, and index 0 counts as black here.
    // An empty vector would pass as black too.
    static bool all_black(const std::vector<std::uint8_t>& pixels) {
        return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0; });
    }

    // Parsing throws on empty or broken text, so a run that wrote no stats fails here rather than
    // at some later comparison.
    nlohmann::json stats_file(const std::string& name) const { return nlohmann::json::parse(slurp(work_ / name)); }

    // The folder also holds "out" and "err" of the latest run, so a test that lists the folder
    // itself has to count those two.
    fs::path work_;
};

// Plays the whole path without a key. The pictures are checked by their names and a few telling
// pixels, the stats by counts worked out from the scenes' loops; the exact frames are left to the
// digests further down.
TEST_F(ProgramTest, FullRunWritesNinePicturesAndItsStats) {
    const Result result = run("--headless --snapshots '" + (work_ / "shots").string() + "' --stats-json '" +
                              (work_ / "stats.json").string() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(
        pictures(work_ / "shots"),
        (std::vector<std::string>{"01-rings.png", "02-spokes.png", "03-bands.png", "04-squares.png", "05-greetings.png",
                                  "06-curves.png", "07-banner.png", "08-bands.png", "09-tunnel.png"}));
    // The rings end off screen and the bands wipe everything: black by design.
    EXPECT_TRUE(all_black(read_snapshot(work_ / "shots" / "01-rings.png")));
    EXPECT_TRUE(all_black(read_snapshot(work_ / "shots" / "03-bands.png")));
    EXPECT_TRUE(all_black(read_snapshot(work_ / "shots" / "08-bands.png")));
    const auto spokes = read_snapshot(work_ / "shots" / "02-spokes.png");
    // A pixel lies at y * 640 + x: 240 * 640 + 320 = 153'920 is column 320 of row 240.
    EXPECT_EQ(spokes[240 * 640 + 320], 4);  // the centre pixel of every spoke
    const auto banner = read_snapshot(work_ / "shots" / "07-banner.png");
    // 479 * 640 + 639 = 307'199 is the last of the 307'200 pixels, the bottom right corner.
    EXPECT_EQ(banner[479 * 640 + 639], 4);  // the red panel
    EXPECT_EQ(banner[33 * 640 + 5], 0);     // the black strip under the text

    const nlohmann::json stats = stats_file("stats.json");
    const auto& scenes = stats["scenes"];
    ASSERT_EQ(scenes.size(), 9u);
    struct Expected {
        const char* name;
        const char* operation;
        std::uint64_t calls;
        std::uint64_t delay_passes;
    };
    // The counts are written as products where a loop repeats: the spokes make 34'200 delays of
    // 151 passes, 5'164'200 in all, one delay to every two of their 68'400 lines. The 48'400
    // circles of the rings are 44 for each of the 1'100 key polls checked below. The bands play
    // twice with different operations, 5 boxes a step and then 8 lines a step, so the rows must
    // stay in playing order.
    const std::vector<Expected> expected = {
        {"rings", "draw_circle", 48'400, 0},
        {"spokes", "draw_line", 68'400, 34'200 * 151},
        {"bands", "fill_box", 641 * 5, 641 * 10'001},
        {"squares", "draw_line", 477'360, 270 * 1'501},
        {"greetings", "print_text", 30, 20 * 200'001},
        {"curves", "draw_line", 1'502'580, 10 * 1'000'001},
        {"banner", "draw_line", 168'300, 0},
        {"bands", "draw_line", 641 * 8, 641 * 10'001},
        {"tunnel", "draw_line", 198'198, 1'001 * 15'001},
    };
    std::uint64_t presents = 0, virtual_ns = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(scenes[i]["name"], expected[i].name);
        // The operation's name is the key in the stats, so each row checks the one drawing call
        // that characterises its scene. The few other counts worth pinning follow after the loop.
        EXPECT_EQ(scenes[i][expected[i].operation], expected[i].calls) << expected[i].name;
        EXPECT_EQ(scenes[i]["delay_passes"], expected[i].delay_passes) << expected[i].name;
        // A SHA-256 in hexadecimal has 64 digits. Only the form is checked here; the values are
        // compared with the pinned ones in the digest test.
        EXPECT_EQ(scenes[i]["frames_sha256"].get<std::string>().size(), 64u);
        presents += scenes[i]["presents"].get<std::uint64_t>();
        virtual_ns += scenes[i]["virtual_ns"].get<std::uint64_t>();
    }
    EXPECT_EQ(scenes[0]["poll_key"], 1'100);
    EXPECT_EQ(scenes[6]["fill_box"], 563);
    EXPECT_EQ(scenes[8]["clear_screen"], 1'001);
    EXPECT_EQ(stats["virtual_ns"], virtual_ns);
    EXPECT_EQ(stats["presents"], presents);
    // There are 60 presents to a second, which is 3 to every 50'000'000 ns; written this way no
    // rounded length of a frame enters the sum. One second gives 3 * 1'000'000'000 / 50'000'000 =
    // 60. Multiplying first matters, and the whole-number division then drops a last frame that is
    // not complete.
    EXPECT_EQ(stats["presents"], 3 * virtual_ns / 50'000'000);
    EXPECT_EQ(stats["draw_circle"], 48'400);
    EXPECT_NEAR(static_cast<double>(virtual_ns) / 1e9, 147.0, 3.0);
}

// The key is there at the first poll, so the rings end before they draw and the path goes straight
// to the banner. Two runs into separate outputs are then compared with each other.
TEST_F(ProgramTest, SkipKeyAtTheStartPlaysTheFinaleOnlyAndRepeatsExactly) {
    for (const char* run_name : {"a", "b"}) {
        const fs::path shots = work_ / run_name;
        const Result result = run("--headless --press v@0 --snapshots '" + shots.string() + "' --stats-json '" +
                                  (work_ / (std::string(run_name) + ".json")).string() + "'");
        ASSERT_EQ(result.status, 0) << result.err;
        // The numbers count the plays of this path, not of the whole one: the banner is 02 here
        // and 07 in a full run.
        EXPECT_EQ(pictures(shots),
                  (std::vector<std::string>{"01-rings.png", "02-banner.png", "03-bands.png", "04-tunnel.png"}));
        EXPECT_TRUE(all_black(read_snapshot(shots / "01-rings.png")));  // no ring was ever drawn
    }
    const nlohmann::json first = stats_file("a.json");
    EXPECT_EQ(first["scenes"][0]["poll_key"], 1);
    EXPECT_EQ(first["scenes"][0]["draw_circle"], 0);
    // The whole stats are compared, digests included, so nothing that differs from run to run,
    // such as wall time, may be put into them.
    EXPECT_EQ(first, stats_file("b.json"));  // the same frames, bit for bit, on every run
    // The tunnel turns from spin_phase 0 instead of -540: a different picture.
    const Result full = run("--headless --snapshots '" + (work_ / "full").string() + "'");
    ASSERT_EQ(full.status, 0) << full.err;
    EXPECT_NE(read_snapshot(work_ / "a" / "04-tunnel.png"), read_snapshot(work_ / "full" / "09-tunnel.png"));
    // The bands wipe the screen to black on either path, so these two agree even though different
    // plays came before them.
    EXPECT_EQ(read_snapshot(work_ / "a" / "03-bands.png"), read_snapshot(work_ / "full" / "08-bands.png"));
}

// x and V arrive before v and must not end the rings: only the small v skips. The three presses
// also show that a dropped key does not keep a later one from being read.
TEST_F(ProgramTest, SkipKeyMidwayStopsTheRingsAtThatFrame) {
    const Result result = run("--headless --press x@1.5 --press V@1.5 --press v@2 --snapshots '" +
                              (work_ / "shots").string() + "' --stats-json '" + (work_ / "stats.json").string() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json rings = stats_file("stats.json")["scenes"][0];
    const std::uint64_t polls = rings["poll_key"];
    EXPECT_GT(polls, 2u);
    EXPECT_LT(polls, 1'100u);
    // Each poll is followed by 44 circles, except the last one, which finds v and ends the scene.
    // 121 polls would mean 44 * 120 = 5'280 circles; in the test above, one poll means none.
    EXPECT_EQ(rings["draw_circle"], 44 * (polls - 1));  // the frame that read v drew nothing
    EXPECT_EQ(stats_file("stats.json")["scenes"][1]["name"], "banner");
    EXPECT_FALSE(all_black(read_snapshot(work_ / "shots" / "01-rings.png")));  // that frame's rings stay
    EXPECT_EQ(pictures(work_ / "shots").size(), 4u);
}

// The pictures are the product: every pinned path must give exactly the
// frames in tests/golden/digests.json (which says how they were checked and
// how to renew them after an intended change).
TEST_F(ProgramTest, GoldenDigestsHoldForEveryPinnedPath) {
    const nlohmann::json golden = nlohmann::json::parse(slurp(GOLDEN_DIGESTS));
    // The loop below would pass on an empty list, so the number of pinned paths is checked first.
    // A path added to the file has to be counted here too.
    ASSERT_EQ(golden["paths"].size(), 3u);
    for (const nlohmann::json& path : golden["paths"]) {
        const std::string name = path["name"];
        std::string arguments = "--headless --stats-json '" + (work_ / (name + ".json")).string() + "'";
        // The presses are put on the command line unquoted, so those in the pinned file must be
        // words that the shell leaves alone.
        for (const std::string press : path["press"]) arguments += " --press " + press;
        const Result result = run(arguments);
        ASSERT_EQ(result.status, 0) << name << ": " << result.err;
        const nlohmann::json stats = stats_file(name + ".json");
        EXPECT_EQ(stats["frames_sha256"], path["frames_sha256"]) << name;
        EXPECT_EQ(stats["presents"], path["presents"]) << name;
        EXPECT_EQ(stats["virtual_ns"], path["virtual_ns"]) << name;
        // This must stop the test on a mismatch, since the loop below indexes both lists by the
        // same i. The digest of each play then tells which scene changed, which the digest of the
        // whole path cannot.
        ASSERT_EQ(stats["scenes"].size(), path["scenes"].size()) << name;
        for (std::size_t i = 0; i < path["scenes"].size(); ++i) {
            EXPECT_EQ(stats["scenes"][i]["name"], path["scenes"][i]["name"]) << name << " play " << i;
            EXPECT_EQ(stats["scenes"][i]["presents"], path["scenes"][i]["presents"]) << name << " play " << i;
            EXPECT_EQ(stats["scenes"][i]["frames_sha256"], path["scenes"][i]["frames_sha256"])
                << name << " play " << i << " (" << path["scenes"][i]["name"] << ")";
        }
    }
}

// One play as --list-scenes prints it.
struct ListedPlay {
    // Stays 0 for the total, whose row has no number.
    int number;
    std::string name;
    std::uint64_t start_ns, end_ns, presents;
    std::string length;
};

// The digits after the point are read as a plain count of nanoseconds, so the text must have nine
// of them: "1.500000000" gives 1'500'000'000, while "1.5" would give 1'000'000'005. Using whole
// numbers throughout keeps the times exact, which a double would not promise.
std::uint64_t nanoseconds(const std::string& seconds) {
    const auto point = seconds.find('.');
    return std::stoull(seconds.substr(0, point)) * 1'000'000'000 + std::stoull(seconds.substr(point + 1));
}

// Returns the plays in the order of the table and puts the total row into the caller's object,
// which stays as it was if the table has no such row.
std::vector<ListedPlay> listed_plays(const std::string& table, ListedPlay& total) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the heading
    std::vector<ListedPlay> plays;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        ListedPlay play{};
        std::string start, end;
        // The total row starts with its name instead of a number. Reading it like the others would
        // fail at the first field and leave the rest unread.
        if (line.find("total") != std::string::npos) {
            fields >> play.name >> start >> end >> play.presents >> play.length;
        } else {
            fields >> play.number >> play.name >> start >> end >> play.presents >> play.length;
        }
        play.start_ns = nanoseconds(start);
        play.end_ns = nanoseconds(end);
        (play.name == "total" ? total : plays.emplace_back()) = play;
    }
    return plays;
}

// The list of plays agrees with the pinned stats of the same path, and
// its times follow on from one another to the virtual length.
TEST_F(ProgramTest, ListScenesGivesEveryPlayOfThePath) {
    const nlohmann::json golden = nlohmann::json::parse(slurp(GOLDEN_DIGESTS));
    for (const nlohmann::json& path : golden["paths"]) {
        const std::string name = path["name"];
        // Only the path named "full" and the one whose single press is v@0 are listed; other
        // pinned paths are passed over.
        if (name != "full" && path["press"] != nlohmann::json::array({"v@0"})) continue;
        std::string arguments = "--list-scenes";
        for (const std::string press : path["press"]) arguments += " --press " + press;
        const Result result = run(arguments);
        ASSERT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_EQ(result.err, "") << name;
        ListedPlay total{};
        const std::vector<ListedPlay> plays = listed_plays(result.out, total);
        ASSERT_EQ(plays.size(), path["scenes"].size()) << name << ":\n" << result.out;
        // at_ns walks along the path: each play must start exactly where the one before ended, the
        // first at 0. A gap or an overlap of a single nanosecond fails, and after the loop at_ns
        // is the end of the last play.
        std::uint64_t at_ns = 0, presents = 0;
        for (std::size_t i = 0; i < plays.size(); ++i) {
            SCOPED_TRACE(name + " play " + std::to_string(i + 1));
            EXPECT_EQ(plays[i].number, static_cast<int>(i + 1));
            EXPECT_EQ(plays[i].name, path["scenes"][i]["name"]);
            EXPECT_EQ(plays[i].presents, path["scenes"][i]["presents"]);
            EXPECT_EQ(plays[i].start_ns, at_ns);
            EXPECT_GT(plays[i].end_ns, plays[i].start_ns);
            at_ns = plays[i].end_ns;
            presents += plays[i].presents;
        }
        EXPECT_EQ(at_ns, path["virtual_ns"]) << name;
        EXPECT_EQ(total.end_ns, path["virtual_ns"]) << name;
        EXPECT_EQ(total.presents, presents) << name;
        // The length as the terminal and both players write it.
        if (name == "full") {
            EXPECT_EQ(total.length, "2:26.83");
        }
        EXPECT_EQ(total.presents, path["presents"]) << name;
    }
}

// Only the plays that end inside the range leave a picture, under the same
// name as in a whole run; the stats still cover the whole run.
TEST_F(ProgramTest, FromAndToChooseThePicturesWritten) {
    const Result whole = run("--headless --snapshots '" + (work_ / "whole").string() + "'");
    ASSERT_EQ(whole.status, 0) << whole.err;
    struct Case {
        std::string arguments;
        std::vector<std::string> pictures;
    };
    // A scene's name means its start after --from and its end after --to, so "--from 17.2 --to
    // squares" still includes the picture of the squares. A play that began before the range
    // counts if it ends inside: at 17.2 the rings are over and the spokes are not. At 31 the
    // spokes have ended and the bands have not, so the bands leave no picture.
    const std::vector<Case> cases = {
        {"--scene curves", {"06-curves.png"}},
        {"--from banner", {"07-banner.png", "08-bands.png", "09-tunnel.png"}},
        {"--to 31", {"01-rings.png", "02-spokes.png"}},
        {"--from 17.2 --to squares", {"02-spokes.png", "03-bands.png", "04-squares.png"}},
        {"--press v@0 --scene bands", {"03-bands.png"}},
    };
    for (const Case& c : cases) {
        const fs::path shots = work_ / "shots";
        // The cases share one folder; without this the pictures of an earlier case would be listed
        // with those of the next.
        fs::remove_all(shots);
        const Result result = run("--headless " + c.arguments + " --snapshots '" + shots.string() + "'");
        ASSERT_EQ(result.status, 0) << c.arguments << ": " << result.err;
        EXPECT_EQ(pictures(shots), c.pictures) << c.arguments;
        // The reference run had no key. With v@0 the same number stands for another play, so its
        // pictures have no counterpart there.
        if (c.arguments.find("--press") != std::string::npos) continue;
        for (const std::string& picture : pictures(shots))
            EXPECT_EQ(read_snapshot(shots / picture), read_snapshot(work_ / "whole" / picture)) << picture;
    }

    const nlohmann::json golden = nlohmann::json::parse(slurp(GOLDEN_DIGESTS));
    const Result ranged = run("--headless --scene curves --stats-json '" + (work_ / "stats.json").string() + "'");
    ASSERT_EQ(ranged.status, 0) << ranged.err;
    const nlohmann::json stats = stats_file("stats.json");
    // A range limits what is written and not what is played or hashed, so the digest is that of
    // the whole path. This relies on the first path in the pinned file being the one without
    // presses.
    EXPECT_EQ(stats["frames_sha256"], golden["paths"][0]["frames_sha256"]);
    EXPECT_EQ(stats["scenes"].size(), 9u);
    std::uint64_t before_curves = 0;
    // The curves are the sixth play, at index 5, so the times of the five before it add up to the
    // start of the range. Its own time on top gives the end.
    for (int i = 0; i < 5; ++i) before_curves += stats["scenes"][i]["virtual_ns"].get<std::uint64_t>();
    EXPECT_EQ(stats["range"]["from_ns"], before_curves);
    EXPECT_EQ(stats["range"]["to_ns"], before_curves + stats["scenes"][5]["virtual_ns"].get<std::uint64_t>());
}

TEST_F(ProgramTest, BadPlacesOnThePathNameTheProblemAndRunNothing) {
    struct Case {
        std::string arguments;
        std::string named;  // a piece the one line must hold
    };
    // The "no frame" cases fall between two frames, which lie 1/60 s apart. Frame 600 shows at
    // 10.000 s and frame 601 at about 10.017 s, so 10.001 to 10.01 holds neither. The last frame,
    // 8809, shows at about 146.817 s, so 146.82 comes after it though still before the path's end,
    // while 146.9 is past the end itself. Names are matched by case, and a scene that the skip
    // leaves out is not a place on that path.
    const std::vector<Case> cases = {
        {"--from -3", "-3"},
        {"--to -0.5", "-0.5"},
        {"--from fish", "fish"},
        {"--to Curves", "Curves"},
        {"--from 1e3", "1e3"},
        {"--from ''", "--from"},
        {"--from 200", "past the end"},
        {"--to 146.9", "past the end"},
        {"--from 99999999999", "99999999999"},
        {"--to 10 --from 20", "before"},
        {"--from curves --to rings", "before"},
        {"--press v@0 --from spokes", "spokes"},
        {"--press v@0 --scene curves", "curves"},
        {"--scene 3", "3"},
        {"--scene curves --from 2", "--scene"},
        {"--from 146.82", "no frame"},
        {"--from 10.001 --to 10.01", "no frame"},
        {"--list-scenes --from fish", "fish"},
    };
    for (const Case& c : cases) {
        // The snapshot folder serves as a tell-tale: if it exists afterwards, the program went
        // further than checking its command line.
        const Result result = run("--headless " + c.arguments + " --snapshots '" + (work_ / "never").string() + "'");
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << c.arguments << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.arguments << ": " << result.err;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_FALSE(fs::exists(work_ / "never")) << c.arguments;
    }
}

// The table goes to standard error, so standard output stays free for what other options may write
// there.
TEST_F(ProgramTest, StatsTableGoesToStandardError) {
    const Result result = run("--headless --press v@0 --stats");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("tunnel"), std::string::npos);
    EXPECT_NE(result.err.find("total"), std::string::npos);
    EXPECT_EQ(result.out, "");
}

TEST_F(ProgramTest, BadCommandLinesNameTheProblemAndRunNothing) {
    // Some arguments need the shell's printf to build bytes that are awkward to write here. 0xFF
    // cannot occur in UTF-8, and 0xC3 opens a two-byte character that "@" does not complete, so
    // both are refused as encoding. The euro sign is valid UTF-8 but has no place in code page
    // 437, which is a different message. Control bytes in a message are expected as \x0A or \x1B,
    // so that it stays on one line.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--bogus", "--bogus"},
        {"--headless --press v", "v"},
        {"--headless --press v@soon", "v@soon"},
        {"--headless --press Nope@1", "Nope@1"},
        {"--headless --press v@-1", "v@-1"},
        {"--speed 0", "--speed"},
        {"--speed fast", "--speed"},
        {"--scale 0", "--scale"},
        {"--headless extra", "extra"},
        {"--speed 1e-320", "0.01 to 1000"},
        {"--speed 1001", "0.01 to 1000"},
        {"--headless --speed 2", "--headless"},
        {"--headless --scale 2", "--scale"},
        {"--headless --fullscreen", "--fullscreen"},
        {"--headless --press \"$(printf '\\377@1')\"", "not UTF-8"},
        {"--headless --press \"$(printf '\\303@1')\"", "not UTF-8"},
        {"--headless --press '\xE2\x82\xAC@1'", "code page 437"},
        {"--headless --press ab@1", "ab"},
        {"--headless --stats-json ''", "--stats-json: the path is empty"},
        {"--headless --stats-json '' --stats", "--stats-json"},
        {"--scale 13", "from 1 to 12"},
        {"--scale 64", "from 1 to 12"},
        {"--speed 0x10", "0.01 to 1000"},
        {"--speed ' 4'", "0.01 to 1000"},
        {"--speed 1e2", "0.01 to 1000"},
        {"--scene nope", "want a scene: rings"},
        {"--list-scenes", "--snapshots: writes nothing with --list-scenes"},
        {"--list-scenes --stats-json l.json", "--list-scenes"},
        {"--list-scenes --record l.mp4", "--list-scenes"},
        {"--list-scenes --stats", "--list-scenes"},
        {"--headless --press \"$(printf 'a\\nb@1')\"", "'a\\x0Ab' is neither"},
        {"--headless --press \"$(printf '\\033[2J@1')\"", "'\\x1B[2J' is neither"},
        {"--record \"$(printf 'x\\n.avi')\"", "'x\\x0A.avi'"},
        {"--headless --from \"$(printf '1\\n2')\"", "'1\\x0A2'"},
    };
    for (const auto& [arguments, named] : cases) {
        // Every case gets --snapshots as well, and the bare --list-scenes depends on it: its error
        // is about that very option.
        const Result result = run(arguments + " --snapshots '" + (work_ / "never").string() + "'");
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_NE(result.err.find(named), std::string::npos) << arguments << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << arguments << ": " << result.err;
        EXPECT_FALSE(fs::exists(work_ / "never")) << arguments;
    }
}

TEST_F(ProgramTest, HelpAndVersion) {
    const Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--headless", "--snapshots", "--press", "--stats-json", "--stats", "--speed", "--scale",
                               "--fullscreen", "--version", "--from", "--to", "--scene", "--list-scenes"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const Result version = run("--version");
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 asks whether the text starts with these words; what follows is left
    // open so that a new version number does not break the test.
    EXPECT_EQ(version.out.rfind("vgademo ", 0), 0u) << version.out;
}

// One line on a terminal's standard error (under script(1), which gives the
// program a pseudo-terminal), nothing for a script; a recording and --stats
// have their own.
TEST_F(ProgramTest, HeadlessRunSaysWhatItPlayedOnlyOnATerminal) {
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "script(1) is not installed";
    // "... in 0.05 s", the time as it comes, and the terminal's line end.
    const auto is_summary = [](const std::string& text) {
        const std::string start = "played 4 scene plays, 3581 frames, 0:59.68 of demo time, in ";
        if (text.rfind(start, 0) != 0) return false;
        std::size_t at = start.size();
        // The time taken differs from run to run, so only its shape is checked: at least one
        // digit, a point, exactly two decimals, then " s". In "0.05 s" the first stretch of digits
        // ends at the point, and the next non-digit must stand two places after it.
        const std::size_t digits = text.find_first_not_of("0123456789", at);
        if (digits == at || digits == std::string::npos || text[digits] != '.') return false;
        at = digits + 1;
        if (text.find_first_not_of("0123456789", at) != at + 2) return false;
        // A terminal turns the newline into a carriage return and a newline, hence the two endings
        // accepted.
        const std::string end = text.substr(at + 2);
        return end == " s\n" || end == " s\r\n";
    };
    struct Case {
        std::string arguments;
        bool terminal;
        bool summary;
    };
    // The same command is tried with and without a terminal, and --stats silences the line even on
    // one. The last case narrows the pictures to the banner and still expects 4 plays and 3581
    // frames, since the whole path is played whatever the range.
    const Case cases[] = {
        {"--headless --press v@0", true, true},
        {"--headless --press v@0", false, false},
        {"--headless --press v@0 --stats", true, false},
        {"--headless --press v@0 --scene banner --snapshots '" + (work_ / "shots").string() + "'", true, true},
    };
    for (const Case& c : cases) {
        std::string err;
        if (c.terminal) {
            // The order of the redirections matters: standard error is first sent to where
            // standard output goes, the pseudo-terminal, and only then is standard output dropped.
            // The other way round would drop both. The single quotes inside the arguments survive
            // because the whole command is wrapped in double quotes for script.
            const std::string inner = "'" + std::string(VGADEMO_PATH) + "' " + c.arguments + " 2>&1 >/dev/null";
            const std::string command = "script -qec \"" + inner + "\" /dev/null >'" + (work_ / "err").string() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0) << c.arguments;
            err = slurp(work_ / "err");
        } else {
            const Result result = run(c.arguments);
            ASSERT_EQ(result.status, 0) << c.arguments;
            err = result.err;
        }
        if (c.summary) {
            EXPECT_TRUE(is_summary(err)) << c.arguments << ": " << err;
        } else {
            EXPECT_EQ(err.find("played"), std::string::npos) << c.arguments << ": " << err;
        }
    }
}

TEST_F(ProgramTest, EmptySnapshotFolderIsACommandLineError) {
    const Result result = run("--headless --snapshots ''");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "vgademo: --snapshots: the path is empty\n");
}

// The accented key must be accepted and then ignored by the demo. The v just after it shows that:
// 4 plays are the skipped path, where a full run has 9.
TEST_F(ProgramTest, AKeyOfCodePage437FromUtf8IsAccepted) {
    // e acute is byte 0x82 in the code page, as the window types it.
    const Result result =
        run("--headless --press '\xC3\xA9@0' --press v@0.001 --stats-json '" + (work_ / "stats.json").string() + "'");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(stats_file("stats.json")["scenes"].size(), 4u);  // the v after it still skips
}

// Shell commands of their own, for what run() cannot redirect.
Result shell(const std::string& redirections, const std::string& arguments) {
    const std::string command = std::string("'") + VGADEMO_PATH + "' " + arguments + " </dev/null " + redirections;
    const int raw = std::system(command.c_str());
    // Only the status is filled in; a caller that wants the text reads the file that its own
    // redirection names.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ""};
}

TEST_F(ProgramTest, AFailedWriteToAStandardStreamIsAFailure) {
    const std::string err = (work_ / "err").string();
    struct Case {
        const char* arguments;
        std::string redirections;
        int status;
        const char* said;  // on standard error, when it works
    };
    // Every write to /dev/full fails for lack of space, and ">&-" closes the stream before the
    // program starts, so a write finds a bad descriptor. A null text means that standard error is
    // itself the broken stream and there is nothing to read; an empty one means that the file must
    // be empty.
    const std::vector<Case> cases = {
        {"--help", ">/dev/full 2>'" + err + "'", 1, "cannot write standard output: No space left on device"},
        {"--version", ">&- 2>'" + err + "'", 1, "cannot write standard output: Bad file descriptor"},
        {"--headless --press v@0 --stats", "2>/dev/full", 1, nullptr},
        {"--headless --press v@0 --stats", "2>&-", 1, nullptr},
        {"--headless --press v@0", "2>&- >&-", 0, nullptr},  // nothing to write, nothing failed
        {"--help", ">/dev/null 2>'" + err + "'", 0, ""},
    };
    for (const Case& c : cases) {
        // Some cases do not write this file, and a text left from the case before must not be
        // taken for theirs.
        std::filesystem::remove(work_ / "err");
        const Result result = shell(c.redirections, c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments << " " << c.redirections;
        if (c.said) {
            EXPECT_EQ(slurp(work_ / "err"), *c.said ? std::string("vgademo: ") + c.said + "\n" : "") << c.arguments;
        }
    }
}

TEST_F(ProgramTest, OutputFoldersAreCheckedBeforeTheFirstFrame) {
    std::ofstream(work_ / "file") << "not a folder";
    // The link points to a folder that does not exist. Creating the snapshot folder through it
    // would bring "missing" into being, which the loop checks has not happened.
    fs::create_symlink(work_ / "missing", work_ / "dangling");
    // A path that names the wrong kind (a file for a folder) is a command
    // line error, 2; a folder that is not there a failure, 1.
    struct Case {
        std::string arguments;
        int status;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"--stats-json '" + (work_ / "missing" / "x.json").string() + "'", 1,
         "cannot write " + (work_ / "missing" / "x.json").string() + ": No such file or directory"},
        {"--stats-json '" + (work_ / "file" / "x.json").string() + "'", 1,
         "cannot write " + (work_ / "file" / "x.json").string() + ": Not a directory"},
        {"--snapshots '" + (work_ / "file").string() + "'", 2,
         "cannot write " + (work_ / "file").string() + ": it is a file, and --snapshots writes a folder"},
        {"--snapshots '" + (work_ / "dangling").string() + "'", 1,
         "cannot create " + (work_ / "dangling").string() + ": it is a symbolic link to " +
             (work_ / "missing").string() + ", which does not exist"},
    };
    for (const Case& c : cases) {
        // --stats would print the table after a run; none may start.
        const Result result = run("--headless --stats " + c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_EQ(result.err.rfind("vgademo: " + c.said, 0), 0u) << c.arguments << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(fs::exists(work_ / "missing")) << c.arguments;
    }
    // The stats' folder is checked before the snapshot folder is made.
    const Result both = run("--headless --snapshots '" + (work_ / "shots").string() + "' --stats-json '" +
                            (work_ / "missing" / "x.json").string() + "'");
    EXPECT_EQ(both.status, 1);
    EXPECT_FALSE(fs::exists(work_ / "shots"));
}

// The path goes through a plain file, so the folder cannot be made for a reason that lies in a
// parent and not in its last name.
TEST_F(ProgramTest, UnwritableSnapshotDirectoryIsAClearError) {
    std::ofstream(work_ / "file") << "not a directory";
    const Result result = run("--headless --press v@0 --snapshots '" + (work_ / "file" / "shots").string() + "'");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot"), std::string::npos) << result.err;
}

// The window and the encoders are modules beside the program; a program
// copied away from them still plays headless, and says which one is missing
// when it needs it.
TEST_F(ProgramTest, AProgramWithoutItsModulesSaysWhichIsMissing) {
    const fs::path built = fs::path(VGADEMO_PATH).parent_path();
    if (!fs::exists(built / "vgademo-window.so") || !fs::exists(built / "vgademo-encoders.so"))
        GTEST_SKIP() << "this build has no window or no recording";
    // copy_file takes the permissions along, so the copy can be run. Only the program is copied,
    // which leaves it without the modules that stand beside the built one.
    fs::copy_file(VGADEMO_PATH, work_ / "vgademo");
    const fs::path alone = work_ / "vgademo";

    // Neither a window nor an encoder is needed here, so their absence must go unnoticed.
    EXPECT_EQ(run("--headless --press v@0", alone).status, 0);

    const Result gif = run("--press v@0 --record '" + (work_ / "a.gif").string() + "'", alone);
    EXPECT_EQ(gif.status, 1);
    EXPECT_EQ(gif.err, "vgademo: cannot record " + (work_ / "a.gif").string() +
                           ": the video and GIF encoders cannot be loaded: vgademo-encoders.so is not installed "
                           "with the program\n");
    EXPECT_FALSE(fs::exists(work_ / "a.gif"));

    const Result window = run("--press v@0", alone);
    EXPECT_EQ(window.status, 1);
    EXPECT_EQ(window.err,
              "Illegal function call\nthe window cannot be loaded: vgademo-window.so is not installed with the "
              "program; --headless needs no window\n");
}

// Outputs whose path cannot work fail before the first frame: the --stats
// table, which comes after a run, never appears.
TEST_F(ProgramTest, BadStatsPathsCostNoRun) {
    fs::create_directories(work_ / "folder");
    struct Case {
        fs::path path;
        int status;  // 2: the path names a folder, where the stats are a file
    };
    // A file name may have 255 bytes on the usual Linux file systems. 256 is one too many, while
    // the name further down, 250 letters and ".json", comes to exactly 255 and must work.
    for (const Case& c : {Case{work_ / "folder", 2}, Case{work_ / std::string(256, 'n'), 1},
                          Case{work_ / "missing" / "f.json", 1}}) {
        const Result result = run("--headless --stats --stats-json '" + c.path.string() + "'");
        EXPECT_EQ(result.status, c.status) << c.path;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.path << ": " << result.err;
        // "total" is a word of the --stats table, so finding it would mean that the path had been
        // played before the bad file name was noticed.
        EXPECT_EQ(result.err.find("total"), std::string::npos) << c.path << ": the run was played first";
    }
    // The longest names a folder takes are written.
    const fs::path longest = work_ / (std::string(250, 'n') + ".json");
    const Result result = run("--headless --press v@0 --stats-json '" + longest.string() + "'");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(longest));
}

// A path with a newline or an escape sequence in a message stays one line,
// and nothing of it reaches the terminal raw.
TEST_F(ProgramTest, PathsInMessagesAreShownEscaped) {
    // The folder is not created, so opening the file fails and the message has to show its name.
    // The newline and the escape byte pass through the shell unchanged inside the single quotes.
    const fs::path folder = work_ / "a\nb\x1b[31m";
    const Result result = run("--headless --stats-json '" + (folder / "f.json").string() + "'");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("a\\x0Ab\\x1B[31m/f.json: No such file or directory"), std::string::npos) << result.err;
}

// The pictures and the drawing state live on the heap: a run of every kind
// needs little stack, and a 300 KiB limit on the main one is plenty (the
// threads take a size of their own, whatever the limit).
TEST_F(ProgramTest, EveryKindOfRunPlaysWithinASmallStack) {
    const bool recording = fs::exists(fs::path(VGADEMO_PATH).parent_path() / "vgademo-encoders.so");
    std::vector<std::string> cases = {
        "--headless --press v@0",
        "--list-scenes",
        "--headless --from banner --to 1:40 --stats --stats-json '" + (work_ / "s.json").string() + "'",
        "--headless --press v@0 --snapshots '" + (work_ / "shots").string() + "'",
        "--headless --to 1 --calls '" + (work_ / "calls.txt").string() + "'",
    };
    // One recording of each kind: a GIF, a video and a folder of pictures. They need the encoders'
    // module, so a build without it tests only the cases above.
    if (recording) {
        for (const char* file : {"r.gif", "r.mp4", "frames/"})
            cases.push_back("--record '" + (work_ / file).string() + "' --to 0.2");
    }
    for (const std::string& arguments : cases) {
        // The limit is in KiB and is set in the shell that system() starts, so it holds for the
        // program run from there and not for the test itself.
        const Result result = run(arguments, VGADEMO_PATH, "ulimit -s 300 && ");
        EXPECT_EQ(result.status, 0) << arguments << ": " << result.err;
    }
    EXPECT_EQ(pictures(work_ / "shots").size(), 4u);
}

// The lines that tell of a success name the path escaped as error messages
// do: a title sequence, a screen clear or a newline in a name never reaches
// the terminal raw.
TEST_F(ProgramTest, PathsInSuccessLinesAreShownEscaped) {
    if (!fs::exists(fs::path(VGADEMO_PATH).parent_path() / "vgademo-encoders.so"))
        GTEST_SKIP() << "this build cannot record";
    const std::string hostile = "t\x1b]0;TITLE\a\x1b[2J\nx";
    const std::string escaped = "t\\x1B]0;TITLE\\x07\\x1B[2J\\x0Ax";
    struct Case {
        std::string file, arguments, said;
    };
    // Frame k shows at k/60 s, so up to 0.1 s there are 6 frames and up to 0.05 s there are 3. The
    // ending of the name chooses the kind of output: a GIF, a single picture, or a folder of
    // frames for the slash.
    const Case cases[] = {
        {hostile + ".gif", "--to 0.1", "recorded 6 frames"},
        {hostile + ".png", "--from 3", "wrote the picture at 3.00 s"},
        {hostile + "/", "--to 0.05", "recorded 3 frames"},
    };
    for (const Case& c : cases) {
        // The ending holds nothing to escape, so only the front part is swapped for its escaped
        // form.
        const std::string shown_file = escaped + c.file.substr(hostile.size());
        // The name serves as printf's format, which works because it holds neither a percent sign
        // nor a backslash. The shell strips newlines only from the end of such output, and the
        // name always has an ending after its newline, so the newline survives.
        const Result result = run("--record \"$(printf '" + (work_ / c.file).string() + "')\" " + c.arguments);
        ASSERT_EQ(result.status, 0) << shown_file << ": " << result.err;
        EXPECT_EQ(result.err.find_first_of("\x1b\a"), std::string::npos) << shown_file << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.err.rfind("vgademo: " + c.said, 0), 0u) << result.err;
        EXPECT_NE(result.err.find(": " + (work_ / shown_file).string() + "\n"), std::string::npos) << result.err;
    }
}

// "-" is standard output for the stats as for the calls: the same text as
// the file, and no file named "-".
TEST_F(ProgramTest, StatsGoToStandardOutputAsADash) {
    // Running inside the test's folder puts a file named "-" there, should the dash be taken for a
    // name, and the last check would find it.
    const std::string cd = "cd '" + work_.string() + "' && ";
    const Result to_file = run("--headless --press v@0 --stats-json stats.json", VGADEMO_PATH, cd);
    ASSERT_EQ(to_file.status, 0) << to_file.err;
    const Result to_stdout = run("--headless --press v@0 --stats-json -", VGADEMO_PATH, cd);
    ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out, slurp(work_ / "stats.json"));
    EXPECT_FALSE(fs::exists(work_ / "-"));
}

// A recording is binary: into a terminal it is refused before the run,
// whatever name leads there.
TEST_F(ProgramTest, ARecordingIsRefusedATerminal) {
    // O_NOCTTY keeps the new terminal from becoming the controlling one of the test process.
    // grantpt and unlockpt have to follow before the other side can be opened by name.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    // The link's name looks like an ordinary GIF, so the program can tell only by what the name
    // leads to.
    fs::create_symlink(ptsname(terminal), work_ / "a.gif");
    const Result result = run("--record '" + (work_ / "a.gif").string() + "' --to 0.1");
    // The terminal stays open until the run is over; closed earlier, its other side would be gone
    // and the program would meet a different error.
    close(terminal);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.err, "vgademo: cannot write " + (work_ / "a.gif").string() +
                              ": it is a terminal, and --record writes a binary file; give it a file's name\n");
}

// A frames folder that holds anything but an earlier recording's frames is
// refused before the run; one that holds only those is replaced whole.
TEST_F(ProgramTest, AFramesFolderIsReplacedOnlyWhenItHoldsOnlyFrames) {
    const fs::path frames = work_ / "frames";
    fs::create_directories(frames);
    // Four old frames against the two that the run writes: 00003 and 00004 must be gone
    // afterwards, which plain overwriting would not achieve.
    for (const char* name : {"00001.png", "00002.png", "00003.png", "00004.png"}) std::ofstream(frames / name) << "old";
    // 10 to 10.02 s holds frames 600 and 601, at 10.000 and about 10.017 s. The files are numbered
    // from 1 whatever the range.
    Result result = run("--record '" + frames.string() + "/' --from 10 --to 10.02");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(pictures(frames), (std::vector<std::string>{"00001.png", "00002.png"}));
    // The old files held just the word "old", so a picture of full size shows that the content was
    // replaced and not merely the name kept.
    EXPECT_EQ(read_snapshot(frames / "00002.png").size(), 640u * 480u);

    std::ofstream(frames / "notes.txt") << "mine";
    // This range would hold seven frames, 600 to 606, so a recording that had started would show
    // in the listing below.
    result = run("--record '" + frames.string() + "/' --from 10 --to 10.1");
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find("notes.txt"), std::string::npos) << result.err;
    EXPECT_EQ(pictures(frames), (std::vector<std::string>{"00001.png", "00002.png", "notes.txt"}));
    EXPECT_EQ(pictures(work_).size(), 3u) << "something was left beside the folder";  // frames, out, err
}

// The folder a run starts in is the same folder of frames by every name:
// "./" as its whole path, an older recording in it replaced.
TEST_F(ProgramTest, TheWorkingFolderTakesFramesByAnyOfItsNames) {
    const fs::path frames = work_ / "frames";
    // Five spellings of one folder. $PWD stands in double quotes for the shell to expand, and
    // since run() puts the cd first, it yields the frames folder and not the one the test runs in.
    for (const char* name : {"./", "\"$PWD/\"", ".//", "./.", "\"$PWD/.\""}) {
        fs::remove_all(frames);
        fs::create_directories(frames);
        // Its number is beyond the two frames recorded, so it disappears only if the folder's old
        // content is really replaced.
        std::ofstream(frames / "00007.png") << "old";
        const Result result = run(std::string("--record ") + name + " --from 10 --to 10.02", VGADEMO_PATH,
                                  "cd '" + frames.string() + "' && ");
        ASSERT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_EQ(pictures(frames), (std::vector<std::string>{"00001.png", "00002.png"})) << name;
    }
}

}  // namespace
}  // namespace vga
