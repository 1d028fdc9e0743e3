// The door to the host: everything that depends on it (window, wall clock,
// host keyboard, signals) lives behind this interface, so the drawing core
// runs and is tested without it.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/keyboard.hpp"
#include "display/surface.hpp"

namespace vga {

class Platform {
public:
    virtual ~Platform() = default;

    // Takes the screen over. Throws FatalError("Illegal function call", why)
    // when the host cannot show the mode.
    virtual void open() = 0;

    // Present point `index` fell due at virtual time `due_ns`: show the
    // picture then. A platform may pump host events here too.
    virtual void present(const Surface& surface, std::uint64_t index, std::uint64_t due_ns) = 0;

    // Moves host key presses into the queue. May throw ProgramExit when the
    // user closes the window or a signal asks the program to stop.
    virtual void pump_events(KeyQueue& keys) = 0;

    // A play of the scene `name` begins (the window shows it in its title).
    // Called once per play, so a platform may spend a little on it.
    virtual void scene_started(std::string_view name) { (void)name; }

    // Gives the screen back as it was at start; safe to call more than once.
    virtual void close() = 0;
};

}  // namespace vga
