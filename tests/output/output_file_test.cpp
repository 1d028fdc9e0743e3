// Output files appear under their name whole or not at all: committed with
// the mode the user's umask gives a new file or the mode of the file they
// replace, and otherwise (discarded,
// dropped by an exception, a failed write, a stop signal) leaving the folder
// as it was, an older file of the name included, with nothing beside it.
#include "output/output_file.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

namespace vga {
namespace {

namespace fs = std::filesystem;

// More than any stdio buffer holds, so that the content reaches the disk in
// several writes.
const std::string content = [] {
    std::string text;
    for (int line = 0; text.size() < 200'000; ++line) text += "line " + std::to_string(line) + "\n";
    return text;
}();
const std::string older_content = "older\n";
constexpr mode_t older_mode = 0640;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t mode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// A fresh empty folder for each test.
class OutputFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "output-file-test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path file(const char* name) const { return folder_ / name; }

    // The names in the folder, hidden ones included.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
            found.insert(entry.path().filename().string());
        return found;
    }

    void put_older_file(const fs::path& path) const {
        std::ofstream(path, std::ios::binary) << older_content;
        ASSERT_EQ(chmod(path.c_str(), older_mode), 0);
    }

    fs::path folder_;
};

// The process's umask for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : before_(umask(mask)) {}
    ~Umask() { umask(before_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t before_;
};

// Files may grow to `bytes` only, for as long as it lives: a write past that
// fails with EFBIG, as on a full disk, on any machine.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        before_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, before_signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*before_signal_)(int);
};

// How a file's writing ends.
enum class Ending {
    commit,         // written whole and committed
    commit_empty,   // committed without a byte written
    discard,        // written, then discarded
    drop,           // written, then left by an exception before commit
    failed_write,   // a write fails; commit reports it
};

struct EndingCase {
    const char* name;
    Ending ending;
    bool older_file;  // a file of the name is there before
    mode_t mask;
};

std::ostream& operator<<(std::ostream& out, const EndingCase& c) { return out << c.name; }

class Endings : public OutputFileTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(Endings, LeaveTheWholeFileOrTheFolderAsItWas) {
    const EndingCase& c = GetParam();
    const Umask mask(c.mask);
    const fs::path path = file("stats.json");
    if (c.older_file) put_older_file(path);

    auto write = [&](OutputFile& output) { std::fwrite(content.data(), 1, content.size(), output.stream()); };
    switch (c.ending) {
        case Ending::commit: {
            OutputFile output(path);
            write(output);
            output.commit();
            break;
        }
        case Ending::commit_empty: {
            OutputFile output(path);
            output.commit();
            break;
        }
        case Ending::discard: {
            OutputFile output(path);
            write(output);
            output.discard();
            break;
        }
        case Ending::drop:
            EXPECT_THROW(
                {
                    OutputFile output(path);
                    write(output);
                    throw std::runtime_error("the run failed");
                },
                std::runtime_error);
            break;
        case Ending::failed_write: {
            const FileSizeLimit limit(4096);
            try {
                OutputFile output(path);
                write(output);
                output.commit();
                ADD_FAILURE() << "a write past the size limit was committed";
            } catch (const OutputError& error) {
                EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
                EXPECT_NE(std::string(error.what()).find("File too large"), std::string::npos) << error.what();
            }
            break;
        }
    }

    const bool written = c.ending == Ending::commit || c.ending == Ending::commit_empty;
    if (written || c.older_file) {
        EXPECT_EQ(names(), std::set<std::string>{"stats.json"});
    } else {
        EXPECT_EQ(names(), std::set<std::string>{});
    }
    if (written) {
        EXPECT_EQ(read_file(path), c.ending == Ending::commit ? content : "");
        EXPECT_EQ(mode_of(path), c.older_file ? older_mode : 0666 & ~c.mask);
    } else if (c.older_file) {
        EXPECT_EQ(read_file(path), older_content);
        EXPECT_EQ(mode_of(path), older_mode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    OutputFile, Endings,
    testing::Values(EndingCase{"committed_umask_022", Ending::commit, false, 022},
                    EndingCase{"committed_umask_077", Ending::commit, false, 077},
                    EndingCase{"committed_umask_002", Ending::commit, false, 002},
                    EndingCase{"committed_over_an_older_file", Ending::commit, true, 022},
                    EndingCase{"committed_empty", Ending::commit_empty, false, 027},
                    EndingCase{"discarded", Ending::discard, false, 022},
                    EndingCase{"discarded_older_file_kept", Ending::discard, true, 022},
                    EndingCase{"dropped", Ending::drop, false, 022},
                    EndingCase{"dropped_older_file_kept", Ending::drop, true, 022},
                    EndingCase{"failed_write", Ending::failed_write, false, 022},
                    EndingCase{"failed_write_older_file_kept", Ending::failed_write, true, 022}),
    [](const testing::TestParamInfo<EndingCase>& row) { return std::string(row.param.name); });

// A file replaced keeps its mode whatever the umask, a read-only one too
// (the replacement is a rename, which needs no leave to write the file),
// through a symbolic link to it as well.
struct KeptModeCase {
    const char* name;
    mode_t older;
    mode_t mask;
    bool through_link;
};

std::ostream& operator<<(std::ostream& out, const KeptModeCase& c) { return out << c.name; }

class KeptMode : public OutputFileTest, public testing::WithParamInterface<KeptModeCase> {};

TEST_P(KeptMode, OfTheReplacedFile) {
    const KeptModeCase& c = GetParam();
    const Umask mask(c.mask);
    const fs::path target = file("stats.json");
    std::ofstream(target, std::ios::binary) << older_content;
    ASSERT_EQ(chmod(target.c_str(), c.older), 0);
    fs::path path = target;
    if (c.through_link) {
        path = file("link.json");
        fs::create_symlink("stats.json", path);
    }
    OutputFile output(path);
    std::fwrite(content.data(), 1, content.size(), output.stream());
    output.commit();
    EXPECT_EQ(read_file(target), content);
    EXPECT_EQ(mode_of(target), c.older);
    EXPECT_EQ(fs::is_symlink(path), c.through_link);
}

INSTANTIATE_TEST_SUITE_P(
    OutputFile, KeptMode,
    testing::Values(KeptModeCase{"read_only", 0444, 022, false}, KeptModeCase{"owner_only", 0600, 002, false},
                    KeptModeCase{"wider_than_the_umask", 0664, 077, false},
                    KeptModeCase{"executable", 0755, 022, false},
                    KeptModeCase{"read_only_through_a_link", 0444, 022, true}),
    [](const testing::TestParamInfo<KeptModeCase>& row) { return std::string(row.param.name); });

// A folder in the way of the name: the file cannot take it, and the folder
// and what it holds stay as they were.
TEST_F(OutputFileTest, AFolderInTheWayIsAnErrorAndStaysAsItWas) {
    const fs::path path = file("shots");
    fs::create_directory(path);
    std::ofstream(path / "01-rings.png") << older_content;
    EXPECT_THROW(
        {
            OutputFile output(path);
            std::fwrite(content.data(), 1, content.size(), output.stream());
            output.commit();
        },
        OutputError);
    EXPECT_EQ(names(), std::set<std::string>{"shots"});
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(read_file(path / "01-rings.png"), older_content);
}

// A child process with files half written, stopped by a signal.
struct SignalCase {
    const char* name;
    int signal;
    int files;        // held at once, each half written
    bool older_file;  // a file of the first name is there before
};

std::ostream& operator<<(std::ostream& out, const SignalCase& c) { return out << c.name; }

class StoppedBySignal : public OutputFileTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(StoppedBySignal, LeaveNoFileAndKeepTheOlderOne) {
    const SignalCase& c = GetParam();
    const std::vector<fs::path> paths = {file("01-rings.png"), file("02-spokes.png"), file("03-bands.png")};
    if (c.older_file) put_older_file(paths[0]);

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes half of each file, says so, and waits for the
        // signal; it never returns into the test.
        close(ready[0]);
        const rlimit no_core{0, 0};  // SIGQUIT and SIGXCPU leave no core file
        setrlimit(RLIMIT_CORE, &no_core);
        try {
            remove_outputs_on_stop_signals();
            std::vector<std::optional<OutputFile>> outputs(static_cast<std::size_t>(c.files));
            for (int i = 0; i < c.files; ++i) {
                OutputFile& output = outputs[static_cast<std::size_t>(i)].emplace(paths[static_cast<std::size_t>(i)]);
                std::fwrite(content.data(), 1, content.size() / 2, output.stream());
                std::fflush(output.stream());
            }
            const char byte = 'r';
            if (write(ready[1], &byte, 1) != 1) _exit(3);
            for (;;) pause();
        } catch (...) {
            _exit(2);
        }
    }
    close(ready[1]);
    char byte = 0;
    const bool child_ready = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (child_ready) kill(child, c.signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(child_ready) << "the child could not write its files: status " << status;

    // Ended by the signal itself, as the shell sees it: status 128 + signal.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);
    if (c.older_file) {
        EXPECT_EQ(names(), std::set<std::string>{"01-rings.png"});
        EXPECT_EQ(read_file(paths[0]), older_content);
        EXPECT_EQ(mode_of(paths[0]), older_mode);
    } else {
        EXPECT_EQ(names(), std::set<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(OutputFile, StoppedBySignal,
                         testing::Values(SignalCase{"sigterm", SIGTERM, 1, false},
                                         SignalCase{"sigterm_older_file_kept", SIGTERM, 1, true},
                                         SignalCase{"sigterm_three_files", SIGTERM, 3, true},
                                         SignalCase{"sigint", SIGINT, 1, false},
                                         SignalCase{"sigint_two_files_older_kept", SIGINT, 2, true},
                                         // Every other signal whose default ends the program.
                                         SignalCase{"sighup", SIGHUP, 2, true}, SignalCase{"sigquit", SIGQUIT, 1, true},
                                         SignalCase{"sigpipe", SIGPIPE, 1, true}, SignalCase{"sigusr1", SIGUSR1, 1, true},
                                         SignalCase{"sigusr2", SIGUSR2, 1, false}, SignalCase{"sigalrm", SIGALRM, 1, true},
                                         SignalCase{"sigxcpu", SIGXCPU, 1, false}),
                         [](const testing::TestParamInfo<SignalCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vga
