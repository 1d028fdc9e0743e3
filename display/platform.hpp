// What a session draws through: it opens the screen, is given every
// present with its picture, and moves the host's key presses into the queue
// (the scene plays and the frames reach whoever watches through
// RunObserver). Who implements it is the business of the folders above;
// the drawing core runs and is tested without any host.
#pragma once

#include <cstdint>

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

    // At each key poll: moves host key presses into the queue. A platform
    // without host keys leaves it as it is. May throw ProgramExit when a
    // signal or the user asks the program to stop.
    virtual void pump_events(KeyQueue& keys) { (void)keys; }

    // Gives the screen back as it was at start; safe to call more than once.
    virtual void close() = 0;
};

}  // namespace vga
