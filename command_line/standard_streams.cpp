#include "command_line/standard_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace vga {

void hold_closed_standard_streams() {
    for (const int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // open() takes the lowest free number, which is this one; read-only,
        // so every write to it fails with EBADF as it would have.
        const int held = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (held != descriptor && held >= 0) close(held);
    }
}

namespace {

// The reason a stream failed: errno from its flush, or EIO when the
// failure was earlier and errno has moved on.
int flush_failure(std::ostream& stream, std::FILE* file) {
    errno = 0;
    stream.flush();
    const bool flush_failed = std::fflush(file) != 0;
    const int reason = errno;
    if (!flush_failed && stream && !std::ferror(file)) return 0;
    return reason != 0 ? reason : EIO;
}

}  // namespace

int check_standard_streams(int status) {
    const int out_failure = flush_failure(std::cout, stdout);
    const int err_failure = flush_failure(std::cerr, stderr);
    if (out_failure != 0) {
        std::cerr << "vgademo: cannot write standard output: " << std::strerror(out_failure) << "\n";
    }
    return out_failure != 0 || err_failure != 0 ? 1 : status;
}

}  // namespace vga
