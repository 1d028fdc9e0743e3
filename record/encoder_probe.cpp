#include "record/encoder_probe.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace vga {

bool opens_in_child(const std::function<bool()>& open, std::size_t headroom) {
    // What the child says: SVT-AV1 complains of an allocation that failed
    // and goes on, so an open that says anything did not fit.
    const int said = memfd_create("vgademo-encoder-probe", MFD_CLOEXEC);
    if (said < 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(said);
        return false;
    }
    if (child == 0) {
        // The parent's stop handlers would remove its outputs: this child
        // only ends.
        for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) signal(stop, SIG_DFL);
        if (dup2(said, STDERR_FILENO) < 0) _exit(1);
        // What the encoder takes later in a long run is held back here.
        if (headroom > 0 && mmap(nullptr, headroom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) ==
                                MAP_FAILED)
            _exit(1);
        _exit(open() ? 0 : 1);
    }
    // An encoder that hangs without a word gets a minute: one thread takes
    // some seconds for the frames on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            struct stat written {};
            const bool quiet = fstat(said, &written) == 0 && written.st_size == 0;
            close(said);
            return quiet && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        // A complaint is a failure already, and the encoder that made it
        // may hang: it is not waited for.
        struct stat written {};
        const bool complained = fstat(said, &written) == 0 && written.st_size > 0;
        if ((ended < 0 && errno != EINTR) || complained || std::chrono::steady_clock::now() > deadline) {
            if (ended >= 0) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
            }
            close(said);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace vga
