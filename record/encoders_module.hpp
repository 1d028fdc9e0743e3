// The video and GIF encoders are a module of their own (see
// modules/program_module.hpp), loaded only when a recording asks for one of
// them: FFmpeg and GIFLIB bring about a hundred and fifty shared libraries.
#pragma once

#include "record/frame_sink.hpp"
#include "record/record_settings.hpp"

namespace vga {

inline constexpr const char* encoders_module_file = "vgademo-encoders.so";
inline constexpr const char* open_encoder_symbol = "vgademo_open_encoder";

// The module's one entry point: a new encoder for a video or GIF
// recording, owned by the caller; throws OutputError.
using OpenEncoder = FrameSink* (*)(const RecordSettings& settings);

}  // namespace vga
