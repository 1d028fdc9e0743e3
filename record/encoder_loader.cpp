/*
 * Hands the recording settings to the entry point that the encoders module exports and returns the
 * encoder it makes as an owned FrameSink.
 */
#include "record/encoder_loader.hpp"

#include <string>

#include "modules/module_loader.hpp"
#include "output/output_file.hpp"
#include "record/encoders_module.hpp"

namespace vga {

std::unique_ptr<FrameSink> open_module_encoder(const RecordSettings& settings) {
    return open_from_module<FrameSink>(encoders_module_file, open_encoder_symbol, settings,
                                       [&settings](const char* reason) {
                                           // The loader supplies only the reason; the file is
                                           // added here, so the message tells which recording
                                           // failed.
                                           return OutputError("cannot record " + settings.file +
                                                              ": the video and GIF encoders cannot be loaded: " +
                                                              reason);
                                       });
}

}  // namespace vga
