#include "output/pending_outputs.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace vga {

namespace {

// The signals whose default action ends the program (crashes apart: those
// belong to the sanitizers and the debugger; SIGXFSZ apart: it is ignored).
constexpr std::array stop_signals{SIGHUP,  SIGINT,    SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1,
                                  SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};

sigset_t stop_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : stop_signals) sigaddset(&set, number);
    return set;
}

enum : int { slot_free, slot_claimed, slot_made };

struct Slot {
    std::atomic<int> state{slot_free};
    int folder = -1;
    bool is_folder = false;
    std::array<char, 256> name{};
};

constexpr int slot_count = 64;
std::array<Slot, slot_count> slots;

// Threads inside a StopSafe section, and whether a stop signal has come.
std::atomic<int> inside{0};
std::atomic<bool> stopping{false};

static_assert(sizeof(sigset_t) <= sizeof(unsigned long long[16]));

// A folder and the files directly in it, with async-signal-safe calls only.
void remove_folder(int parent, const char* name) {
    const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (folder >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long length = syscall(SYS_getdents64, folder, buffer, sizeof buffer);
            if (length <= 0) break;
            for (long at = 0; at < length;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                const char* entry_name = entry->d_name;
                const bool dots = entry_name[0] == '.' &&
                                  (entry_name[1] == '\0' || (entry_name[1] == '.' && entry_name[2] == '\0'));
                if (!dots) unlinkat(folder, entry_name, 0);
                at += entry->d_reclen;
            }
        }
        close(folder);
    }
    unlinkat(parent, name, AT_REMOVEDIR);
}

extern "C" void remove_pending_and_stop(int number) {
    if (stopping.exchange(true)) {
        // Another thread is already cleaning up and will end the program.
        for (;;) pause();
    }
    // Sections in progress on other threads finish in microseconds; none
    // is in progress on this one, which holds the signals back in them.
    const timespec moment{0, 100'000};
    while (inside.load() > 0) nanosleep(&moment, nullptr);
    for (Slot& slot : slots) {
        if (slot.state.load() != slot_made) continue;
        if (slot.is_folder)
            remove_folder(slot.folder, slot.name.data());
        else
            unlinkat(slot.folder, slot.name.data(), 0);
    }
    std::signal(number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
}

}  // namespace

StopSafe::StopSafe() {
    const sigset_t set = stop_signal_set();
    auto* held = reinterpret_cast<sigset_t*>(held_);
    pthread_sigmask(SIG_BLOCK, &set, held);
    inside.fetch_add(1);
    if (stopping.load()) {
        // The handler is removing the names; it ends the program soon.
        inside.fetch_sub(1);
        for (;;) pause();
    }
}

StopSafe::~StopSafe() {
    inside.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(held_), nullptr);
}

PendingName::PendingName() {
    for (int slot = 0; slot < slot_count; ++slot) {
        int expected = slot_free;
        if (slots[slot].state.compare_exchange_strong(expected, slot_claimed)) {
            slot_ = slot;
            return;
        }
    }
}

PendingName::~PendingName() {
    if (slot_ >= 0) slots[slot_].state.store(slot_free);
}

void PendingName::set(int folder, std::string_view name, bool is_folder) {
    if (slot_ < 0) return;
    Slot& slot = slots[slot_];
    slot.folder = folder;
    slot.is_folder = is_folder;
    const std::size_t length = std::min(name.size(), slot.name.size() - 1);
    std::memcpy(slot.name.data(), name.data(), length);
    slot.name[length] = '\0';
}

void PendingName::made() {
    if (slot_ >= 0) slots[slot_].state.store(slot_made);
}

void PendingName::gone() {
    if (slot_ >= 0) slots[slot_].state.store(slot_claimed);
}

void remove_outputs_on_stop_signals() {
    // A write past the limit on a file's size (ulimit -f) then fails with
    // EFBIG, which the output tells as "File too large" in its one line and
    // leaves nothing, where the signal would end the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = remove_pending_and_stop;
    action.sa_mask = stop_signal_set();  // one handler at a time on a thread
    for (const int number : stop_signals) {
        struct sigaction old {};
        sigaction(number, nullptr, &old);
        // A signal ignored by whoever started the program (nohup) stays
        // ignored; SIGINT and SIGTERM always stop it, as they always have
        // (a shell starts background commands with SIGINT ignored).
        if (old.sa_handler == SIG_IGN && number != SIGINT && number != SIGTERM) continue;
        sigaction(number, &action, nullptr);
    }
}

}  // namespace vga
