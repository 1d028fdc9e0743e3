/*
 * Asks the module loader for the window player, and supplies the error for a failed load, which
 * carries the loader's reason and points to --headless.
 */
#include "window/window_loader.hpp"

#include <string>

#include "window/window_module.hpp"
#include "modules/module_loader.hpp"
#include "numeric/fatal.hpp"

namespace vga {

std::unique_ptr<WindowPlayer> open_window_player(const WindowSettings& settings) {
    return open_from_module<WindowPlayer>(window_module_file, open_window_symbol, settings, [](const char* reason) {
        return FatalError(illegal_function_call,
                          std::string("the window cannot be loaded: ") + reason + "; --headless needs no window");
    });
}

}  // namespace vga
