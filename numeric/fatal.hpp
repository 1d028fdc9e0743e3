// How the program stops: a fatal error of a number rule or a display
// service, or the end of the program with an exit status. Both unwind to the
// entry point; on the way the platform gives the display back (end_program
// closes it, and a platform closes itself when it is destroyed).
#pragma once

#include <stdexcept>
#include <string>

namespace vga {

inline constexpr const char* illegal_function_call = "Illegal function call";
inline constexpr const char* overflow = "Overflow";

// The message is the system's own fixed text; the reason, when there is
// one, is a plain-words explanation shown on a second line.
class FatalError : public std::runtime_error {
public:
    explicit FatalError(const char* message, std::string reason = {})
        : std::runtime_error(message), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// Thrown by end_program and by the window platform when the user closes the
// window or a signal arrives; carries the exit status.
struct ProgramExit {
    int status;
};

}  // namespace vga
