#include "record/codec_settings.hpp"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "workers/usable_cores.hpp"

namespace vga {

namespace {

struct Row {
    RecordFormat format;
    VideoQuality quality;
    CodecSettings settings;
};

// The levels were chosen by measuring the full path at scale 2
// (bench/record_quality.sh; the README has the table).
//
// H.264 with x264. The demo's pictures are mostly black with thin lines and
// long still stretches: the macroblock tree (mbtree) spends the bits where
// later frames refer back, and a key frame each 10 s costs little. With it
// the superfast preset gives a third of the fastest preset's file in less
// than twice the time; veryfast would save a tenth more and take half as
// long again. At scale 2 each chroma sample covers one source pixel, so a
// rate factor of 23 still gives back all but 0.03 % of the attributes. High
// is the fastest preset at a low rate factor; lossless is the RGB form of
// H.264 at quantiser 0 (High 4:4:4 Predictive, for editing: browsers do not
// play it), where superfast halves the fastest preset's file.
//
// AV1 with SVT-AV1 in WebM: at its fast presets it gives a smaller file
// than VP9's real-time mode in less time (VP9 at speed 8 with its screen
// tuning: 85 MB in 42 s), and its screen content tools (palettes, intra block
// copy) suit line art: a tenth smaller at the same rate factor. Its
// buffers grow in steps with the cores it may use (its lp option): at scale
// 2 on 15 cores it holds 1.3 GB, with lp=6 0.87 GB at a sixth less speed,
// with lp=5 or less 0.47 GB at little more than half its speed; a smaller
// lookahead or hierarchy saves less and costs more (bench/record_memory.sh).
//
// FFV1 level 3 with slices, so that it encodes on every core; bgr0 holds the
// palette colours exactly.
constexpr std::array<Row, 8> table{{
    {RecordFormat::mp4,
     VideoQuality::small,
     {"mp4", "libx264", AV_PIX_FMT_YUV420P,
      "preset=superfast crf=30 rc-lookahead=10 partitions=p8x8,i8x8,i4x4 x264-params=mbtree=1:keyint=600"}},
    {RecordFormat::mp4,
     VideoQuality::balanced,
     {"mp4", "libx264", AV_PIX_FMT_YUV420P,
      "preset=superfast crf=23 rc-lookahead=10 partitions=p8x8,i8x8,i4x4 x264-params=mbtree=1:keyint=600"}},
    {RecordFormat::mp4, VideoQuality::high, {"mp4", "libx264", AV_PIX_FMT_YUV420P, "preset=ultrafast crf=20"}},
    {RecordFormat::mp4, VideoQuality::lossless, {"mp4", "libx264rgb", AV_PIX_FMT_BGR0, "preset=superfast qp=0"}},
    {RecordFormat::webm,
     VideoQuality::small,
     {"webm", "libsvtav1", AV_PIX_FMT_YUV420P, "preset=12 crf=50 svtav1-params=scm=1"}},
    {RecordFormat::webm,
     VideoQuality::balanced,
     {"webm", "libsvtav1", AV_PIX_FMT_YUV420P, "preset=11 crf=38 svtav1-params=scm=1"}},
    {RecordFormat::webm,
     VideoQuality::high,
     {"webm", "libsvtav1", AV_PIX_FMT_YUV420P, "preset=12 crf=30 svtav1-params=scm=1"}},
    {RecordFormat::mkv, VideoQuality::lossless, {"matroska", "ffv1", AV_PIX_FMT_BGR0, "level=3 slices=16 slicecrc=1"}},
}};

}  // namespace

CodecSettings codec_settings(RecordFormat format, VideoQuality quality) {
    for (const Row& row : table) {
        if (row.format == format && row.quality == quality) return row.settings;
    }
    // A level the format lacks (the command line refuses them): its default.
    return codec_settings(format, default_video_quality(format));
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
