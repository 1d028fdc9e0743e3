#include "record/encoder_loader.hpp"

#include <string>

#include "display/output_file.hpp"
#include "display/program_module.hpp"
#include "record/encoders_module.hpp"

namespace vga {

std::unique_ptr<FrameSink> open_module_encoder(const RecordSettings& settings) {
    OpenEncoder open = nullptr;
    try {
        open = reinterpret_cast<OpenEncoder>(module_entry_point(encoders_module_file, open_encoder_symbol));
    } catch (const ModuleError& error) {
        throw OutputError("cannot record " + settings.file + ": the video and GIF encoders cannot be loaded: " +
                          error.what());
    }
    return std::unique_ptr<FrameSink>(open(settings));
}

}  // namespace vga
