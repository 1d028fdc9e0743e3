// The encoder behind each video format and level of --quality: container,
// codec, pixel format and the codec's own options, chosen by measuring the
// full path at scale 2 (bench/record_quality.sh).
#pragma once

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/pixfmt.h>
}

#include <string>

#include "record/record_format.hpp"
#include "record/video_quality.hpp"
#include "workers/usable_cores.hpp"

namespace vga {

struct CodecSettings {
    const char* container;
    const char* codec;
    AVPixelFormat pixels;
    // The codec's options, "key=value key=value".
    const char* options;
};

// The settings of a video `format` at `quality`; a level the format does not
// take gives its default level's.
CodecSettings codec_settings(RecordFormat format, VideoQuality quality);

// The options of `settings` as a dictionary for avcodec_open2, owned by the
// caller, for an encoder of `threads` threads (where the codec is told);
// quiets what a codec would print on standard error on its own.
AVDictionary* codec_options(const CodecSettings& settings, unsigned threads = usable_cores());

// Whether the codec of `settings` is SVT-AV1.
bool is_svt_av1(const CodecSettings& settings);

// What avcodec_open2 left of `options`: the names it did not know, which
// would otherwise be dropped in silence ("" when all were taken).
std::string unknown_options(const AVDictionary* options);

}  // namespace vga
