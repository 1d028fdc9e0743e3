// The names an unfinished output holds for a moment, kept where a stop
// signal can reach them: a fixed table of folders and names, changed only
// inside a StopSafe section. A stop signal that arrives while any thread is
// inside one waits until it has left, so a name is never half made or half
// removed when the handler looks.
#pragma once

#include <string_view>

namespace vga {

// Stop signals are held back from this thread while it creates, links,
// renames or removes a pending name; the handler on another thread waits
// for it to leave. Once a signal has come, no section starts: the thread
// waits for the end of the program instead.
class StopSafe {
public:
    StopSafe();
    ~StopSafe();
    StopSafe(const StopSafe&) = delete;
    StopSafe& operator=(const StopSafe&) = delete;

private:
    unsigned long long held_[16];  // the thread's signal mask before (a sigset_t)
};

// A slot in the table: `folder` (an open folder, never closed while the
// slot is taken) and a name in it. The name may be set only while the slot
// is claimed; inside a StopSafe section it is marked as made once it
// exists, and as gone once it does not. A made name is removed by a stop
// signal: a file, or a folder with the files in it.
class PendingName {
public:
    // Takes a free slot; without one (more outputs at once than the table
    // holds) the name is simply not removed on a signal.
    PendingName();
    ~PendingName();
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;

    void set(int folder, std::string_view name, bool is_folder);
    void made();
    void gone();

private:
    int slot_ = -1;
};

// From now on every signal whose default action ends the program (SIGINT,
// SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, ...) removes
// the pending names first, then ends the program as the signal would have.
// One that was ignored when the program started (nohup) stays ignored,
// except SIGINT and SIGTERM.
// SIGXFSZ is ignored from now on: a write past the limit on a file's size
// fails as on a full disk, and is told as such.
// The window replaces the SIGINT and SIGTERM handlers while it is open and
// ends by unwinding instead, which removes the outputs too.
void remove_outputs_on_stop_signals();

}  // namespace vga
