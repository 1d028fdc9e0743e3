#include "record/encoder_probe.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace vga {

std::string memory_limit() {
    for (const auto& [resource, option] : {std::pair{RLIMIT_AS, "-v"}, std::pair{RLIMIT_DATA, "-d"}}) {
        struct rlimit limit {};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return std::string("ulimit ") + option + " " + std::to_string(limit.rlim_cur / 1024);
    }
    return {};
}

bool opens_in_child(const std::function<bool()>& open, std::size_t headroom) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The parent's stop handlers would remove its outputs: this child
        // only ends.
        for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) signal(stop, SIG_DFL);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        // What the encoder takes later in a long run is held back here.
        if (headroom > 0 && mmap(nullptr, headroom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) ==
                                MAP_FAILED)
            _exit(1);
        _exit(open() ? 0 : 1);
    }
    // An encoder that hangs gets eight seconds, far more than one takes to open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace vga
