// What a stop signal leaves where names are held (a hidden temporary, a
// hidden folder of frames) and where several threads commit files at once:
// nothing hidden, and the program ends as the signal ends it. The files of
// each signal are in output_file_test.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "output/output_file.hpp"
#include "tests/output/work_folder.hpp"
#include "output/pending_outputs.hpp"

namespace vga {
namespace {

namespace fs = std::filesystem;

// Every signal whose default ends the program, by name for the messages
// (SIGXFSZ apart, which the program ignores so that a write past the limit
// on a file's size fails as on a full disk).
struct StopSignal {
    int number;
    const char* name;
};
const std::vector<StopSignal> stop_signals{{SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"},
                                           {SIGPIPE, "SIGPIPE"}, {SIGTERM, "SIGTERM"}, {SIGUSR1, "SIGUSR1"},
                                           {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGXCPU, "SIGXCPU"}};

std::vector<std::string> hidden_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) names.push_back(name);
    }
    return names;
}

class OutputSignals : public WorkFolder {
protected:
    // Runs `child` in a child process and returns the signal that ended it
    // (0 when it exited).
    template <class Child>
    static int ended_by(Child child, int send = 0, std::chrono::microseconds after = {}) {
        const pid_t pid = fork();
        if (pid == 0) {
            const rlimit no_core{0, 0};  // SIGQUIT and SIGXCPU leave no core file
            setrlimit(RLIMIT_CORE, &no_core);
            child();
            _exit(0);
        }
        if (send != 0) {
            std::this_thread::sleep_for(after);
            kill(pid, send);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }

};

// Where a name has to be held (a file system without unnamed files, a
// hidden folder of frames), the handler removes it, folder and all.
TEST_F(OutputSignals, EveryStopSignalRemovesTheNamesHeld) {
    const int folder = open(work_.c_str(), O_PATH | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    for (const StopSignal& stop : stop_signals) {
        const int signal = ended_by([&] {
            remove_outputs_on_stop_signals();
            PendingName file;
            PendingName frames;
            {
                const StopSafe safe;
                file.set(folder, ".held.mkv.abcdef", false);
                close(openat(folder, ".held.mkv.abcdef", O_CREAT | O_WRONLY, 0600));
                file.made();
                frames.set(folder, ".frames.abcdef", true);
                mkdirat(folder, ".frames.abcdef", 0700);
                frames.made();
            }
            for (const char* frame : {".frames.abcdef/00001.png", ".frames.abcdef/00002.png"})
                close(openat(folder, frame, O_CREAT | O_WRONLY, 0600));
            raise(stop.number);
        });
        EXPECT_EQ(signal, stop.number) << stop.name;
        EXPECT_EQ(hidden_in(work_), std::vector<std::string>{}) << stop.name;
    }
    close(folder);
}

// A signal ignored by whoever started the program (nohup) stays ignored.
TEST_F(OutputSignals, AnIgnoredSignalStaysIgnored) {
    const int signal = ended_by([&] {
        std::signal(SIGHUP, SIG_IGN);
        remove_outputs_on_stop_signals();
        raise(SIGHUP);
    });
    EXPECT_EQ(signal, 0);
}

// Threads committing files while a signal comes at any instant: never a
// hidden file left.
TEST_F(OutputSignals, ASignalAtAnyInstantAmongWritingThreadsLeavesNothingHidden) {
    std::mt19937 random(12345);
    for (int round = 0; round < 24; ++round) {
        const fs::path folder = work_ / std::to_string(round);
        fs::create_directories(folder);
        const auto after = std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 30000)(random));
        const int signal = ended_by(
            [&] {
                remove_outputs_on_stop_signals();
                std::vector<std::thread> writers;
                for (int t = 0; t < 4; ++t) {
                    writers.emplace_back([&, t] {
                        const std::string text(2048, 'x');
                        for (int i = 0;; ++i) {
                            OutputFile file(folder / (std::to_string(t) + "-" + std::to_string(i % 50) + ".png"));
                            std::fputs(text.c_str(), file.stream());
                            file.commit();
                        }
                    });
                }
                for (std::thread& writer : writers) writer.join();
            },
            SIGTERM, after);
        EXPECT_EQ(signal, SIGTERM) << "round " << round;
        EXPECT_EQ(hidden_in(folder), std::vector<std::string>{}) << "round " << round;
    }
}

}  // namespace
}  // namespace vga
