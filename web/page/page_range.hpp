// The address's range settled against the path as far as it is produced,
// and what the viewer is told when the link cannot play it as it says.
#pragma once

#include "web/page/page_player.hpp"

namespace vga {

// Settles the address's range as the command line does, against the path
// as far as it is produced; false while that is not far enough. A range or
// a moment the path cannot play is told to the viewer, and the page plays
// the whole path instead.
bool settle_range(PagePlayer& page);

}  // namespace vga
