// SVT-AV1 cannot fail to start cleanly: when memory runs out while it opens,
// it hangs in its own clean-up or crashes. Under a limit on memory (ulimit
// -v, -d) the encoder is therefore first opened in a child process, which
// may hang or crash without harm; without a limit nothing is tried twice.
#pragma once

#include <cstddef>
#include <functional>

namespace vga {

// Runs `open` in a child process with its standard error kept aside and
// `headroom` bytes of address space taken first, for what a long run takes
// later; true when it returned true in time and said nothing. The child ends at once,
// without cleaning up what it opened.
bool opens_in_child(const std::function<bool()>& open, std::size_t headroom);

}  // namespace vga
