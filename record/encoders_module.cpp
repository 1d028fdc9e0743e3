// The entry point of the encoders module (see encoders_module.hpp).
#include "record/encoders_module.hpp"

#include "record/gif_encoder.hpp"
#include "record/video_encoder.hpp"

extern "C" __attribute__((visibility("default"))) vga::FrameSink* vgademo_open_encoder(
    const vga::RecordSettings& settings) {
    if (settings.format == vga::RecordFormat::gif) return new vga::GifEncoder(settings.file, settings.scale, settings.range);
    return new vga::VideoEncoder(settings.file, settings.format, settings.quality, settings.scale);
}

namespace {
// The loader finds the entry point by name; this checks its type here.
[[maybe_unused]] constexpr vga::OpenEncoder entry_point = &vgademo_open_encoder;
}  // namespace
