// The threads' stacks and the room of the main one: a thread that no one
// sizes (a library's) gets the program's size, not the limit's, and the
// main stack's limit is raised where it may be, or refused in one line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "workers/stacks.hpp"

namespace vga {
namespace {

// The stack size of a thread started with no attributes of its own, as
// std::thread and the encoders' libraries start theirs.
std::size_t stack_of_a_new_thread() {
    std::size_t size = 0;
    std::thread([&] {
        pthread_attr_t attributes;
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
        ASSERT_EQ(pthread_attr_getstacksize(&attributes, &size), 0);
        pthread_attr_destroy(&attributes);
    }).join();
    return size;
}

TEST(ThreadStacks, AThreadNoOneSizesGetsTheProgramsSizeWhateverTheDefault) {
    // What the C library makes the default under ulimit -s 64.
    pthread_attr_t small;
    ASSERT_EQ(pthread_getattr_default_np(&small), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&small, std::size_t{64} << 10), 0);
    ASSERT_EQ(pthread_setattr_default_np(&small), 0);
    pthread_attr_destroy(&small);
    ASSERT_LT(stack_of_a_new_thread(), thread_stack_bytes);

    ASSERT_TRUE(size_thread_stacks());
    EXPECT_EQ(stack_of_a_new_thread(), thread_stack_bytes);
}

TEST(MainStack, RoomEnoughOrRaisedOrOneLineThatSaysSo) {
    constexpr rlim_t kib = 1024;
    constexpr std::size_t needed = 256 * kib;
    struct Case {
        const char* what;
        rlimit limit;
        bool may_raise;                    // whether setrlimit would take the raise
        std::optional<rlimit> raised_to;   // what it is asked for, if anything
        std::optional<std::string> said;   // the refusal, if any
    };
    const Case cases[] = {
        {"no limit", {RLIM_INFINITY, RLIM_INFINITY}, true, std::nullopt, std::nullopt},
        {"the usual 8 MiB", {8192 * kib, RLIM_INFINITY}, true, std::nullopt, std::nullopt},
        {"just the need", {256 * kib, 256 * kib}, true, std::nullopt, std::nullopt},
        {"a low soft limit under no hard one", {16 * kib, RLIM_INFINITY}, true, rlimit{256 * kib, RLIM_INFINITY},
         std::nullopt},
        {"a low soft limit under a hard one with room", {64 * kib, 300 * kib}, true, rlimit{256 * kib, 300 * kib},
         std::nullopt},
        {"both low (ulimit -s 64)", {64 * kib, 64 * kib}, true, std::nullopt,
         "the limit on the stack (ulimit -s 64) is below the 256 KiB this program needs"},
        {"one KiB short", {255 * kib, 255 * kib}, true, std::nullopt,
         "the limit on the stack (ulimit -s 255) is below the 256 KiB this program needs"},
        {"a raise the system refuses", {16 * kib, RLIM_INFINITY}, false, rlimit{256 * kib, RLIM_INFINITY},
         "the limit on the stack (ulimit -s 16) is below the 256 KiB this program needs"},
    };
    for (const Case& c : cases) {
        std::optional<rlimit> asked;
        const std::optional<std::string> said = fit_main_stack(c.limit, needed, [&](const rlimit& raised) {
            asked = raised;
            return c.may_raise;
        });
        EXPECT_EQ(said, c.said) << c.what;
        ASSERT_EQ(asked.has_value(), c.raised_to.has_value()) << c.what;
        if (asked) {
            EXPECT_EQ(asked->rlim_cur, c.raised_to->rlim_cur) << c.what;
            EXPECT_EQ(asked->rlim_max, c.raised_to->rlim_max) << c.what;
        }
    }
}

}  // namespace
}  // namespace vga
