// The paced page: the path is produced in slices between the page's frames
// (the page has no threads), and the page shows whichever produced frame is
// due, so it can seek to any frame, step, pause and loop. The page calls the
// exported functions below from its animation frames.
#pragma once

#include "web/web_options.hpp"

namespace vga {

// Produces the path for as long as the page lives; returns only when the
// path cannot be played (and throws what stopped it).
void play_on_page(const WebOptions& options);

}  // namespace vga
