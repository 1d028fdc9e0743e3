// Two outputs of one run on one place, in every way a path can lead there:
// the same path, a link to the other's, a link to it not made yet, a name
// inside a folder output, a link inside a folder output. Each pair of the
// outputs (file, folder of frames, folder of snapshots, two streams) is
// refused before the run: status 2, one line, and the folder as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vga {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// An output as a command line gives it. `name` is its own path; `as`
// makes a path of its kind from a name (a recording's ending, a folder's
// slash). `writes` is a name inside it that it writes, for a folder.
struct Output {
    const char* label;
    const char* option;
    const char* name;
    bool folder;
    std::string (*as)(const std::string& name);
    const char* writes;
};

std::string plain(const std::string& name) { return name; }
std::string gif(const std::string& name) { return name.ends_with(".png") ? name : name + ".gif"; }
std::string frames(const std::string& name) { return name + "/"; }

const Output outputs[] = {
    {"gif", "--record", "a.gif", false, gif, nullptr},
    {"frames", "--record", "d/", true, frames, "00001.png"},
    {"snapshots", "--snapshots", "S", true, plain, "01-rings.png"},
    {"stats", "--stats-json", "s.json", false, plain, nullptr},
    {"calls", "--calls", "c.jsonl", false, plain, nullptr},
};

class SharedOutputsTest : public testing::Test {
protected:
    void SetUp() override {
        work_ = fs::temp_directory_path() / ("vgademo-shared-" + std::to_string(getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_ / "in");
    }
    void TearDown() override { fs::remove_all(work_); }

    // Everything under the work folder: names, link targets, contents.
    std::map<std::string, std::string> tree() const {
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::recursive_directory_iterator(work_ / "in")) {
            const std::string name = fs::relative(entry.path(), work_ / "in").string();
            if (entry.is_symlink()) {
                entries[name] = "-> " + fs::read_symlink(entry.path()).string();
            } else if (entry.is_directory()) {
                entries[name] = "folder";
            } else {
                entries[name] = slurp(entry.path());
            }
        }
        return entries;
    }

    // Runs with `arguments` in the work folder and expects the refusal.
    void expect_refused(const std::string& what, const std::string& arguments) {
        SCOPED_TRACE(what + ": " + arguments);
        const auto before = tree();
        const std::string command = "cd '" + (work_ / "in").string() + "' && '" + VGADEMO_PATH +
                                    "' --headless --press v@0 --to 0.1 " + arguments + " >'" +
                                    (work_ / "out").string() + "' 2>'" + (work_ / "err").string() + "' </dev/null";
        const int raw = std::system(command.c_str());
        const std::string err = slurp(work_ / "err");
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("vgademo: ", 0), 0u) << err;
        EXPECT_EQ(slurp(work_ / "out"), "");
        EXPECT_EQ(tree(), before) << "something was written";
        fs::remove_all(work_ / "in");
        fs::create_directories(work_ / "in");
    }

    // An older output where `output` writes: a file, or an empty folder.
    void make_older(const Output& output, const std::string& name) {
        if (output.folder) {
            fs::create_directories(work_ / "in" / name);
        } else {
            std::ofstream(work_ / "in" / name) << "older";
        }
    }

    fs::path work_;
};

bool both_recordings(const Output& a, const Output& b) { return std::string(a.option) == b.option; }

std::string given(const Output& output, const std::string& path) {
    return std::string(output.option) + " '" + path + "'";
}

TEST_F(SharedOutputsTest, TheSamePathIsRefused) {
    for (const Output& a : outputs) {
        for (const Output& b : outputs) {
            if (&a >= &b || both_recordings(a, b)) continue;
            // A recording's name says its format: the other takes it.
            const Output& named = std::string(b.option) == "--record" ? b : a;
            const std::string path = named.name;
            expect_refused(std::string(a.label) + " and " + b.label, given(a, path) + " " + given(b, path));
        }
    }
}

TEST_F(SharedOutputsTest, ALinkToAnotherOutputIsThatOutput) {
    for (const bool dangling : {false, true}) {
        for (const Output& a : outputs) {
            for (const Output& b : outputs) {
                if (&a == &b || both_recordings(a, b)) continue;
                const std::string link = b.as("link");
                std::string target = a.name;
                if (target.ends_with("/")) target.pop_back();
                if (!dangling) make_older(a, target);
                fs::create_symlink(target, work_ / "in" / (link.ends_with("/") ? "link" : link));
                expect_refused(std::string(b.label) + " through a " + (dangling ? "dangling " : "") + "link to " +
                                   a.label,
                               given(a, a.name) + " " + given(b, link));
            }
        }
    }
}

TEST_F(SharedOutputsTest, ANameAFolderOutputWritesIsRefusedToOthers) {
    for (const Output& a : outputs) {
        if (!a.folder) continue;
        for (const Output& b : outputs) {
            if (&a == &b || both_recordings(a, b)) continue;
            std::string folder = a.name;
            if (folder.ends_with("/")) folder.pop_back();
            const std::string inner = folder + "/" + a.writes;
            expect_refused(std::string(b.label) + " inside " + a.label, given(a, a.name) + " " + given(b, b.as(inner)));
            // The folder there already, the name written through a link
            // in it to the other output's place.
            if (std::string(a.label) != "snapshots") continue;
            make_older(a, folder);
            const std::string target = b.as("t");
            fs::create_symlink("../" + (target.ends_with("/") ? std::string("t") : target), work_ / "in" / inner);
            expect_refused(std::string(b.label) + " through a link inside " + a.label,
                           given(a, a.name) + " " + given(b, target));
        }
    }
}

// "-" is standard output for one output only.
TEST_F(SharedOutputsTest, StandardOutputTakesOneOutput) {
    for (const char* second : {"-", "/dev/stdout", "/dev/fd/1"})
        expect_refused("two on standard output", std::string("--stats-json - --calls ") + second);
}

}  // namespace
}  // namespace vga
