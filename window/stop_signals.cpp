#include "window/stop_signals.hpp"

#include <csignal>

namespace vga {

namespace {

// Set by the handler, acted on at the next present or poll.
volatile std::sig_atomic_t stop_signal = 0;

void note_stop_signal(int number) { stop_signal = number; }

struct sigaction old_interrupt {};
struct sigaction old_terminate {};

}  // namespace

void StopSignals::install() {
    stop_signal = 0;
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a sleep in progress ends at once
    sigaction(SIGINT, &action, &old_interrupt);
    sigaction(SIGTERM, &action, &old_terminate);
    installed_ = true;
}

void StopSignals::restore() {
    if (!installed_) return;
    sigaction(SIGINT, &old_interrupt, nullptr);
    sigaction(SIGTERM, &old_terminate, nullptr);
    installed_ = false;
    if (const int number = take()) std::raise(number);
}

int StopSignals::take() {
    const int number = stop_signal;
    stop_signal = 0;
    return number;
}

}  // namespace vga
