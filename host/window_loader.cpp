/*
 * Finds the window module's entry point at run time and calls it with the settings, turning a
 * failed load into a FatalError.
 */
#include "host/window_loader.hpp"

#include <string>

#include "display/program_module.hpp"
#include "host/window_module.hpp"
#include "numeric/fatal.hpp"

namespace vga {

std::unique_ptr<Platform> open_window_platform(const WindowSettings& settings) {
    OpenWindow open = nullptr;
    try {
        open = reinterpret_cast<OpenWindow>(module_entry_point(window_module_file, open_window_symbol));
    } catch (const ModuleError& error) {
        throw FatalError(illegal_function_call, std::string("the window cannot be loaded: ") + error.what() +
                                                    "; --headless needs no window");
    }
    // The entry point gives a raw pointer; the unique_ptr owns it from here.
    return std::unique_ptr<Platform>(open(settings));
}

}  // namespace vga
