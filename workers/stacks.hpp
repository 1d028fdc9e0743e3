// The stacks of the process's threads. The C library gives every thread
// it starts a stack the size of the limit on the main one (ulimit -s): a
// limit of 64 KiB would leave the encoders' threads (FFmpeg's, SVT-AV1's,
// which the program does not start itself) too little, and they would end
// the program with SIGSEGV. So every thread gets one size of its own, and
// only the main thread lives within the limit, which must leave it room.
#pragma once

#include <pthread.h>
#include <sys/resource.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vga {

// The stack of every thread but the main one: the usual size, whatever the
// limit on the main stack, so that a thread behaves alike under any limit.
inline constexpr std::size_t thread_stack_bytes = std::size_t{8} << 20;

// The main thread's stack at its deepest, in every kind of run (the help
// text, the window and the encoders' set-up included), with room to spare.
inline constexpr std::size_t main_stack_bytes = std::size_t{256} << 10;

// Makes thread_stack_bytes the stack size of every thread started from now
// on, by the program or a library; false where the C library refuses.
inline bool size_thread_stacks() {
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) != 0) return false;
    const bool sized = pthread_attr_setstacksize(&attributes, thread_stack_bytes) == 0 &&
                       pthread_setattr_default_np(&attributes) == 0;
    pthread_attr_destroy(&attributes);
    return sized;
}

// While it lives, threads started by anyone get `bytes` of stack; then the
// size before. For a library whose threads need less than
// thread_stack_bytes and that starts hundreds of them at once.
class ThreadStacksOf {
public:
    explicit ThreadStacksOf(std::size_t bytes) {
        pthread_attr_t attributes;
        if (pthread_getattr_default_np(&attributes) != 0) return;
        std::size_t before = 0;
        if (pthread_attr_getstacksize(&attributes, &before) == 0 &&
            pthread_attr_setstacksize(&attributes, bytes) == 0 && pthread_setattr_default_np(&attributes) == 0)
            before_ = before;
        pthread_attr_destroy(&attributes);
    }
    ~ThreadStacksOf() {
        pthread_attr_t attributes;
        if (before_ == 0 || pthread_getattr_default_np(&attributes) != 0) return;
        pthread_attr_setstacksize(&attributes, before_);
        pthread_setattr_default_np(&attributes);
        pthread_attr_destroy(&attributes);
    }
    ThreadStacksOf(const ThreadStacksOf&) = delete;
    ThreadStacksOf& operator=(const ThreadStacksOf&) = delete;

private:
    std::size_t before_ = 0;
};

// Whether the main stack may grow to `needed` bytes under the limit
// `limit`: a soft limit below it is raised as far as the hard one allows
// (the stack grows up to the limit of the moment). Without room, the line
// that says so.
inline std::optional<std::string> fit_main_stack(const rlimit& limit, std::size_t needed,
                                                 const std::function<bool(const rlimit&)>& set_limit) {
    const auto enough = [needed](rlim_t bytes) { return bytes == RLIM_INFINITY || bytes >= needed; };
    if (enough(limit.rlim_cur)) return std::nullopt;
    if (enough(limit.rlim_max) && set_limit(rlimit{static_cast<rlim_t>(needed), limit.rlim_max})) return std::nullopt;
    return "the limit on the stack (ulimit -s " + std::to_string(limit.rlim_cur / 1024) + ") is below the " +
           std::to_string(needed / 1024) + " KiB this program needs";
}

// The same for this process's main stack and main_stack_bytes.
inline std::optional<std::string> fit_main_stack() {
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0) return std::nullopt;
    return fit_main_stack(limit, main_stack_bytes,
                          [](const rlimit& raised) { return setrlimit(RLIMIT_STACK, &raised) == 0; });
}

}  // namespace vga
