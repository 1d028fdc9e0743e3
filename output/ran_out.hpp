// A limit of the machine reached while an output is made or written: memory
// (std::bad_alloc) or a thread that cannot be started (std::system_error,
// EAGAIN). The bare words of these ("std::bad_alloc", "Resource temporarily
// unavailable") name neither the output nor what ran out; these do.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "output/output_file.hpp"

namespace vga {

// What ran out, for a message ("out of memory", "no thread could be
// started: ..."); empty when `error` is no such failure.
std::string what_ran_out(const std::exception& error);

// Calls `make` and returns what it gives; a limit reached on the way becomes
// OutputError("`doing`: what ran out").
template <class Make>
decltype(auto) within_limits(const std::string& doing, Make make) {
    try {
        return make();
    } catch (const OutputError&) {
        throw;
    } catch (const std::exception& error) {
        const std::string ran_out = what_ran_out(error);
        if (ran_out.empty()) throw;
        throw OutputError(doing + ": " + ran_out);
    }
}

}  // namespace vga
