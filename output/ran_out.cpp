/*
 * Tells by an exception's dynamic type and error code which limit was hit; an empty string makes
 * within_limits rethrow the exception unchanged.
 */
#include "output/ran_out.hpp"

#include <cerrno>
#include <new>
#include <system_error>

namespace vga {

std::string what_ran_out(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return "out of memory (the limit on memory, ulimit -v, or the machine's)";
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        // Comparing with std::errc matches by meaning, so EAGAIN from the system category counts
        // too.
        if (system->code() == std::errc::resource_unavailable_try_again)
            return "no thread could be started: the limit on processes (ulimit -u) or on memory is reached";
        if (system->code() == std::errc::not_enough_memory) return "out of memory for a thread's stack";
    }
    return {};
}

}  // namespace vga
