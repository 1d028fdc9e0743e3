#include "modules/program_module.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vga {

namespace {

// The library folder of an installed program relative to the folder of the
// program itself (such as ../lib/x86_64-linux-gnu/vgademo), then that
// folder itself.
std::vector<std::filesystem::path> module_folders() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder = program.parent_path();
    return {folder / VGA_MODULES_FROM_BIN, folder};
}

}  // namespace

void* module_entry_point(const char* module_file, const char* symbol) {
    std::string reason = std::string(module_file) + " is not installed with the program";
    for (const std::filesystem::path& folder : module_folders()) {
        const std::filesystem::path place = folder / module_file;
        std::error_code error;
        if (!std::filesystem::exists(place, error)) continue;
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            reason = dlerror();
            continue;
        }
        if (void* entry = dlsym(module, symbol)) return entry;
        reason = place.string() + " has no " + symbol;
    }
    throw ModuleError(reason);
}

}  // namespace vga
