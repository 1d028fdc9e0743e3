// Output files at awkward places: devices, FIFOs, symbolic links, long
// names and long paths, folders in the way; and what a stop signal leaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "output/output_file.hpp"
#include "output/snapshot.hpp"
#include "tests/output/work_folder.hpp"

namespace vga {
namespace {

namespace fs = std::filesystem;

// Reads to end of file, so on a FIFO it returns only when the writing end is closed. A file that
// cannot be opened gives an empty string, which fails the caller's comparison instead of throwing.
std::string slurp(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The fputs result is not looked at here: a failure is expected as an OutputError from the
// constructor or from commit, and that fails the calling test.
void write_whole(const fs::path& path, const std::string& text) {
    OutputFile file(path);
    std::fputs(text.c_str(), file.stream());
    file.commit();
}

// Hidden names are included, so a leftover temporary file shows up in the comparisons. The sort is
// needed because directory_iterator promises no order.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using OutputPaths = WorkFolder;

TEST_F(OutputPaths, ACharacterDeviceIsWrittenIntoNotReplaced) {
    // A node with /dev/null's numbers, made in the test's own folder.
    const fs::path node = work_ / "null";
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here (" << std::strerror(errno) << "; it needs root)";
    write_whole(node, "stats\n");
    struct stat status {};
    ASSERT_EQ(stat(node.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device node became a regular file";
    EXPECT_EQ(status.st_rdev, makedev(1, 3));
    EXPECT_EQ(names_in(work_), std::vector<std::string>{"null"});
}

TEST_F(OutputPaths, AFifoIsWrittenIntoForItsReader) {
    const fs::path fifo = work_ / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = slurp(fifo); });
    write_whole(fifo, "stats\n");
    reader.join();
    EXPECT_EQ(received, "stats\n");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    EXPECT_EQ(names_in(work_), std::vector<std::string>{"pipe"});
}

TEST_F(OutputPaths, ASymbolicLinkIsFollowedAndItsTargetReplaced) {
    fs::create_directories(work_ / "real");
    struct Case {
        const char* link;
        const char* target;  // as the link says it
        fs::path written;    // where the content must arrive
    };
    // A null target makes an absolute link to the written path. The order matters: chained.json
    // points at the relative.json link made by the first case, so two links are followed. A
    // relative target counts from the link's own folder, so real/up.json with ../up-target.json
    // arrives in work_.
    const std::vector<Case> cases{
        {"relative.json", "real/relative.json", work_ / "real/relative.json"},
        {"absolute.json", nullptr, work_ / "real/absolute.json"},
        {"chained.json", "relative.json", work_ / "real/relative.json"},
        {"dangling.json", "real/new.json", work_ / "real/new.json"},
        {"real/up.json", "../up-target.json", work_ / "up-target.json"},
    };
    std::ofstream(work_ / "real/relative.json") << "old";
    std::ofstream(work_ / "real/absolute.json") << "old";
    for (const Case& c : cases) {
        const fs::path link = work_ / c.link;
        fs::create_symlink(c.target ? fs::path(c.target) : c.written, link);
        // The text holds the link's name, so chained.json cannot pass on what relative.json wrote
        // earlier to the same target.
        write_whole(link, std::string("new through ") + c.link);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << c.link << ": the link itself was replaced";
        EXPECT_EQ(slurp(c.written), std::string("new through ") + c.link) << c.link;
    }
    // Nothing hidden left beside any of them.
    for (const auto& entry : fs::recursive_directory_iterator(work_))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

// /dev/stdout and its kind name a descriptor the program has open: the
// output goes into that very file at its offset, as a shell's >> has it.
TEST_F(OutputPaths, TheProgramsOwnDescriptorsAreWrittenWhereTheyPoint) {
    const fs::path log = work_ / "log";
    std::ofstream(log) << "old\n";
    const int appending = open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appending, 0);
    struct stat before {};
    ASSERT_EQ(stat(log.c_str(), &before), 0);
    const std::string number = std::to_string(appending);
    // Both names reach the one open descriptor. With descriptor 5 the log gains /dev/fd/5 and then
    // /proc/self/fd/5 after the old line; the second write also needs the first to have left the
    // descriptor open.
    for (const std::string& path : {"/dev/fd/" + number, "/proc/self/fd/" + number}) write_whole(path, path + "\n");
    close(appending);
    EXPECT_EQ(slurp(log), "old\n/dev/fd/" + number + "\n/proc/self/fd/" + number + "\n");
    struct stat after {};
    ASSERT_EQ(stat(log.c_str(), &after), 0);
    // A new file renamed over the log could hold the right text, but it would have another inode
    // number.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(names_in(work_), std::vector<std::string>{"log"});
}

TEST_F(OutputPaths, NothingIsNamedBeforeTheCommitAndNothingStaysAfterADiscard) {
    std::ofstream(work_ / "kept.json") << "old";
    {
        // The end of this block destroys the output without a commit, which must count as a
        // discard.
        OutputFile file(work_ / "kept.json");
        std::fputs("new", file.stream());
        // Without the flush the text could still sit in the stdio buffer, where a second stream
        // opened by name cannot see it.
        std::fflush(file.stream());
        EXPECT_EQ(names_in(work_), std::vector<std::string>{"kept.json"});
        // The writers that open the file by name see the same content.
        std::ifstream by_name(file.temporary_path());
        std::string seen;
        by_name >> seen;
        EXPECT_EQ(seen, "new");
    }
    EXPECT_EQ(slurp(work_ / "kept.json"), "old");
    EXPECT_EQ(names_in(work_), std::vector<std::string>{"kept.json"});
}

TEST_F(OutputPaths, LongNamesAndLongPathsAreWritten) {
    // The longest name a folder takes, and names just below it.
    for (const std::size_t length : {248u, 250u, 255u}) {
        const fs::path path = work_ / std::string(length, 'n');
        std::ofstream(path) << "old";
        write_whole(path, "new");
        EXPECT_EQ(slurp(path), "new") << length;
    }
    // A path of more than 4096 bytes, made one folder at a time.
    int folder = open(work_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    fs::path deep = work_;
    const std::string part(200, 'd');
    // Each pass adds 201 bytes, a slash and 200 letters. From a 30-byte work_ the loop stops after
    // 21 folders, at 4251 bytes. Going through the descriptor of the folder above keeps each
    // system call's path short, as Linux refuses a whole path this long.
    while (deep.native().size() <= 4200) {
        ASSERT_EQ(mkdirat(folder, part.c_str(), 0700), 0);
        const int next = openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY);
        close(folder);
        folder = next;
        deep /= part;
    }
    write_whole(deep / "deep.json", "deep");
    // A folder of snapshots made there, two levels at once.
    prepare_output_directory(deep / "shots" / "more");
    // Checked relative to the innermost folder's descriptor, since the full path is too long for a
    // plain access call.
    EXPECT_EQ(faccessat(folder, "shots/more", W_OK, 0), 0) << "the folders were not made";
    // Zero-filled and longer than the four bytes expected, so the text read is still terminated
    // for the string comparison.
    char content[8] = {};
    const int file = openat(folder, "deep.json", O_RDONLY);
    ASSERT_GE(file, 0) << "the file is not in the deep folder";
    EXPECT_EQ(read(file, content, sizeof content), 4);
    EXPECT_STREQ(content, "deep");
    close(file);
    close(folder);
}

TEST_F(OutputPaths, PathsThatCannotBeWrittenSayWhyAtOnce) {
    fs::create_directories(work_ / "folder");
    std::ofstream(work_ / "file") << "x";
    struct Case {
        fs::path path;
        const char* reason;
    };
    const std::vector<Case> cases{
        {work_ / "folder", "Is a directory"},
        {work_ / "missing" / "out.json", "No such file or directory"},
        {work_ / "file" / "out.json", "Not a directory"},
        {work_ / std::string(256, 'x'), "File name too long"},
        // A folder that says it can be written but takes no new name.
        {"/proc/vgademo-out.json", "No such file or directory"},
        {work_ / "out\n\x1b[2J.json", nullptr},
    };
    for (const Case& c : cases) {
        if (!c.reason) continue;
        try {
            check_output_folder(c.path);
            ADD_FAILURE() << c.path << " passed the check";
        } catch (const OutputError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        EXPECT_THROW(OutputFile{c.path}, OutputError) << c.path;
    }
    // A control character in a name is shown escaped, on one line.
    const std::string message = cannot_write(cases.back().path, ENOSPC);
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
    EXPECT_NE(message.find("out\\x0A\\x1B[2J.json"), std::string::npos) << message;
}

// A run that fails before its end takes away the folders it made for the
// snapshots while they are empty, and only those: a folder that was there,
// or holds a file, stays; a run that comes to its end keeps them.
TEST_F(OutputPaths, SnapshotFoldersMadeForARunThatNeverEndsAreTakenAway) {
    { SnapshotWriter never_ended(work_ / "new" / "shots"); }
    EXPECT_FALSE(std::filesystem::exists(work_ / "new"));

    std::filesystem::create_directory(work_ / "there");
    { SnapshotWriter never_ended(work_ / "there" / "shots"); }
    EXPECT_TRUE(std::filesystem::exists(work_ / "there"));
    EXPECT_FALSE(std::filesystem::exists(work_ / "there" / "shots"));

    {
        SnapshotWriter never_ended(work_ / "kept" / "shots");
        std::ofstream(work_ / "kept" / "shots" / "mine.txt") << "a file of the user's\n";
    }
    EXPECT_TRUE(std::filesystem::exists(work_ / "kept" / "shots" / "mine.txt"));

    {
        SnapshotWriter ended(work_ / "ended" / "shots");
        EXPECT_EQ(ended.finish(), "");
    }
    EXPECT_TRUE(std::filesystem::is_directory(work_ / "ended" / "shots"));
}

}  // namespace
}  // namespace vga
