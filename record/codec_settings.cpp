#include "record/codec_settings.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

#include "workers/usable_cores.hpp"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace vga {

CodecSettings codec_settings(RecordFormat format, VideoQuality quality) {
    const RecordFormatFacts& facts = format_facts(format);
    for (const VideoLevel& level : facts.levels) {
        if (level.quality == quality)
            return {facts.container, level.codec, av_get_pix_fmt(level.pixels), level.options};
    }
    // A level the format lacks (the command line refuses them): its default.
    if (quality != facts.default_quality) return codec_settings(format, facts.default_quality);
    return {};  // not a video format: no codec writes it
}

bool is_svt_av1(const CodecSettings& settings) { return std::strcmp(settings.codec, "libsvtav1") == 0; }

AVDictionary* codec_options(const CodecSettings& settings, unsigned threads) {
    // SVT-AV1 prints its banner, configuration and errors unless told
    // otherwise; its level 0 keeps only the fatal ones: the errors it would
    // print come with an error FFmpeg reports to the program. A level the
    // user set stays.
    const bool svt = is_svt_av1(settings);
    if (svt) setenv("SVT_LOG", "0", 0);
    AVDictionary* options = nullptr;
    av_dict_parse_string(&options, settings.options, "=", " ", 0);
    // SVT-AV1 counts every core of the machine, not those this process may
    // run on, and sizes its buffers by that count: pinned to two cores of
    // fifteen it held 1.3 GB where two threads' worth, 0.4 GB, encode as
    // fast. The count does not change the stream, so it may also be lowered
    // to fit a limit on memory.
    if (svt) {
        const AVDictionaryEntry* params = av_dict_get(options, "svtav1-params", nullptr, 0);
        std::string joined = params ? params->value : "";
        if (joined.find("lp=") == std::string::npos) {
            joined += (joined.empty() ? "lp=" : ":lp=") + std::to_string(threads);
            av_dict_set(&options, "svtav1-params", joined.c_str(), 0);
        }
    }
    return options;
}

}  // namespace vga

namespace vga {

std::string unknown_options(const AVDictionary* options) {
    std::string names;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(options, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        if (!names.empty()) names += ", ";
        names += entry->key;
    }
    return names;
}

}  // namespace vga
