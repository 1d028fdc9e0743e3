// Opens a video or GIF encoder from the encoders module.
#pragma once

#include <memory>

#include "record/frame_sink.hpp"
#include "record/record_settings.hpp"

namespace vga {

// Throws OutputError naming the file and the reason when the module cannot
// be loaded, or whatever the encoder throws when it cannot open.
std::unique_ptr<FrameSink> open_module_encoder(const RecordSettings& settings);

}  // namespace vga
