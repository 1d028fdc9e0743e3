// SIGINT and SIGTERM while the window is open. SDL would turn both into a
// quit event, which ends like the close button; the handlers here only note
// the signal, and the window acts on it at its next present or poll, so the
// program ends with the signal's own status.
#pragma once

namespace vga {

class StopSignals {
public:
    StopSignals() = default;
    ~StopSignals() { restore(); }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    void install();
    // Gives the old handlers back. A signal that came too late to be acted
    // on still ends the program the way it would have without the window.
    void restore();
    // The signal that asked the program to stop, or 0; taking it clears it.
    static int take();

private:
    bool installed_ = false;
};

}  // namespace vga
