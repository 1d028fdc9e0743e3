/*
 * Keeps one unowned pointer per thread; installing replaces it, and null clears it.
 */
#include "scenes/computed_ahead.hpp"

namespace vga {

namespace {
thread_local ComputedAhead* installed = nullptr;
}  // namespace

void install_computed_ahead(ComputedAhead* source) { installed = source; }
ComputedAhead* installed_computed_ahead() { return installed; }

}  // namespace vga
