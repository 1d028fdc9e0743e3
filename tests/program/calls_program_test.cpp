// --calls as a user runs it: to a file or to standard output alike, the
// calls of the frames --from and --to choose, or only those that set a
// pixel (--calls-at), and a path or a command line that cannot work refused
// before the run.
#include <gtest/gtest.h>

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

namespace vga {
namespace {

namespace fs = std::filesystem;

class CallsProgramTest : public testing::Test {
protected:
    struct Result {
        int status;
        std::string out, err;
    };

    void SetUp() override {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        work_ = fs::temp_directory_path() / (std::string("vgademo-") + test->name() + "-" + std::to_string(getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
    }
    void TearDown() override { fs::remove_all(work_); }

    static std::string slurp(const fs::path& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    Result run(const std::string& arguments) const {
        const std::string command = "'" + std::string(VGADEMO_PATH) + "' " + arguments + " >'" +
                                    (work_ / "out").string() + "' 2>'" + (work_ / "err").string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(work_ / "out"), slurp(work_ / "err")};
    }

    std::string in_work(const std::string& name) const { return "'" + (work_ / name).string() + "'"; }

    fs::path work_;
};

TEST_F(CallsProgramTest, TheFramesChosenGoToAFileOrToStandardOutput) {
    // Present k shows at k / 60 s: frames 300 to 360, in the banner of the skip.
    const std::string range = "--headless --press v@0 --from 5 --to 6";
    const Result to_file = run(range + " --calls " + in_work("calls.jsonl"));
    ASSERT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, "");
    const std::string written = slurp(work_ / "calls.jsonl");

    const Result to_stdout = run(range + " --calls -");
    ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out, written);

    std::istringstream lines(written);
    std::uint64_t first = UINT64_MAX, last = 0, count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const nlohmann::json call = nlohmann::json::parse(line);
        EXPECT_EQ(call["play"], "banner") << line;
        first = std::min<std::uint64_t>(first, call["frame"]);
        last = std::max<std::uint64_t>(last, call["frame"]);
    }
    EXPECT_GT(count, 1000u);
    EXPECT_EQ(first, 300u);
    EXPECT_EQ(last, 360u);

    // With other outputs of the same run, the same calls.
    const Result beside =
        run(range + " --stats-json " + in_work("stats.json") + " --calls " + in_work("again.jsonl"));
    ASSERT_EQ(beside.status, 0) << beside.err;
    EXPECT_EQ(slurp(work_ / "again.jsonl"), written);
}

std::vector<nlohmann::json> calls_in(const std::string& lines) {
    std::vector<nlohmann::json> calls;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) calls.push_back(nlohmann::json::parse(line));
    return calls;
}

TEST_F(CallsProgramTest, CallsAtAPixelAreTheCallsThatSetIt) {
    // The banner's start, after the skip: its black box covers the screen
    // and its text the first row of cells; nothing else of its first two
    // frames reaches the top left.
    const std::string banner = "--headless --press v@0 --from 0 --to 0.02 --calls - --calls-at 5,5";
    const Result top_left = run(banner);
    ASSERT_EQ(top_left.status, 0) << top_left.err;
    const std::vector<nlohmann::json> setters = calls_in(top_left.out);
    ASSERT_EQ(setters.size(), 2u) << top_left.out;
    EXPECT_EQ(setters[0]["op"], "fill_box");
    EXPECT_EQ(setters[1]["op"], "print_text");
    for (const nlohmann::json& call : setters) EXPECT_EQ(call["src"].get<std::string>().rfind("scenes/banner.cpp:", 0), 0u);

    // A frame of the rings: the point of a circle left of its centre is
    // among the pixels it set; the calls listed are lines of
    // the frame's whole --calls, as they are there, and fewer.
    const Result whole = run("--headless --from 10 --to 10 --calls -");
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<nlohmann::json> all = calls_in(whole.out);
    const nlohmann::json* circle = nullptr;
    for (const nlohmann::json& call : all)
        if (call["op"] == "draw_circle" && call["at"][0].get<int>() - call["at"][2].get<int>() >= 0 &&
            call["at"][0].get<int>() - call["at"][2].get<int>() < 640 && call["at"][1].get<int>() >= 0 &&
            call["at"][1].get<int>() < 480)
            circle = &call;
    ASSERT_NE(circle, nullptr);
    const int x = (*circle)["at"][0].get<int>() - (*circle)["at"][2].get<int>();
    const int y = (*circle)["at"][1];
    const Result at = run("--headless --from 10 --to 10 --calls - --calls-at " + std::to_string(x) + "," +
                          std::to_string(y));
    ASSERT_EQ(at.status, 0) << at.err;
    const std::vector<nlohmann::json> chosen = calls_in(at.out);
    EXPECT_LT(chosen.size(), all.size());
    EXPECT_NE(std::find(chosen.begin(), chosen.end(), *circle), chosen.end()) << circle->dump();
    for (const nlohmann::json& call : chosen) EXPECT_NE(std::find(all.begin(), all.end(), call), all.end()) << call;

    // Refused in one line, before the run.
    struct Case {
        std::string arguments;
        std::string said;
    };
    const Case refused[] = {
        {"--headless --calls-at 5,5", "vgademo: --calls-at: only with --calls"},
        {"--headless --calls - --calls-at 640,0", "vgademo: --calls-at: '640' is out of range"},
        {"--headless --calls - --calls-at 0,480", "vgademo: --calls-at: '480' is out of range"},
        {"--headless --calls - --calls-at 5", "vgademo: --calls-at: '5' is not X,Y"},
        {"--headless --calls - --calls-at 1.5,2", "vgademo: --calls-at: '1.5' is not a whole number"},
    };
    for (const Case& c : refused) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_EQ(result.err.rfind(c.said, 0), 0u) << c.arguments << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.arguments << ": " << result.err;
    }
}

TEST_F(CallsProgramTest, ACallsFileThatCannotWorkCostsNoRun) {
    fs::create_directories(work_ / "folder");
    struct Case {
        std::string arguments;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {"--headless --calls ''", 2, "vgademo: --calls: the path is empty"},
        {"--list-scenes --calls " + in_work("c.jsonl"), 2, "vgademo: --calls: writes nothing with --list-scenes"},
        {"--headless --stats --calls " + in_work("missing/c.jsonl"), 1,
         "vgademo: cannot write " + (work_ / "missing/c.jsonl").string() + ": No such file or directory"},
        {"--headless --stats --calls " + in_work("folder"), 2,
         "vgademo: cannot write " + (work_ / "folder").string() + ": it is a folder, and --calls writes a file"},
    };
    for (const Case& c : cases) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_EQ(result.err.rfind(c.said, 0), 0u) << c.arguments << ": " << result.err;
        // One line, and no --stats table: nothing was played.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.arguments << ": " << result.err;
        EXPECT_FALSE(fs::exists(work_ / "c.jsonl"));
        EXPECT_FALSE(fs::exists(work_ / "missing"));
    }
}

}  // namespace
}  // namespace vga
