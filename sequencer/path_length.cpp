/*
 * Measures a path by playing it headless in a forked child, which sends the PathLength back
 * through a pipe as raw bytes; the parent takes it only if it arrived whole and the child exited
 * with 0.
 */
#include "sequencer/path_length.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include "display/session.hpp"
#include "host/headless_platform.hpp"
#include "sequencer/sequence.hpp"

namespace vga {

std::optional<PathLength> measure_path(const std::vector<ScheduledKey>& presses) {
    int ends[2];
    if (pipe(ends) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(ends[0]);
        PathLength length;
        try {
            HeadlessPlatform platform;
            DisplaySession display(platform);
            for (const ScheduledKey& press : presses) display.schedule_key(press);
            run_demo(display);
            length = {display.clock().presents_taken(), display.clock().now()};
        } catch (...) {
            _exit(1);
        }
        const bool sent = write(ends[1], &length, sizeof length) == static_cast<ssize_t>(sizeof length);
        _exit(sent ? 0 : 1);
    }
    // The parent must drop its own write end before reading: while it stays open, a child that
    // fails without writing would leave the read waiting for ever.
    close(ends[1]);
    PathLength length;
    const bool received = read(ends[0], &length, sizeof length) == static_cast<ssize_t>(sizeof length);
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return length;
}

}  // namespace vga
