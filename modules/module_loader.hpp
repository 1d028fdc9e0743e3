// Opens what a module makes: its one entry point takes the settings and
// gives a new object, which the caller then owns.
#pragma once

#include <memory>

#include "modules/program_module.hpp"

namespace vga {

// `Product* entry(const Settings&)`, found as `symbol` in `module_file`. When
// the module cannot be loaded, throws what `cannot_load(reason)` gives; what
// the entry point throws passes through.
template <typename Product, typename Settings, typename CannotLoad>
std::unique_ptr<Product> open_from_module(const char* module_file, const char* symbol, const Settings& settings,
                                          CannotLoad cannot_load) {
    using Entry = Product* (*)(const Settings&);
    Entry entry = nullptr;
    try {
        entry = reinterpret_cast<Entry>(module_entry_point(module_file, symbol));
    } catch (const ModuleError& error) {
        throw cannot_load(error.what());
    }
    return std::unique_ptr<Product>(entry(settings));
}

}  // namespace vga
