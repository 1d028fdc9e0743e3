#include "record/record_format.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vga {

namespace {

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
constexpr std::array<VideoLevel, 4> mp4_levels{{
    {VideoQuality::small, "libx264", "yuv420p",
     "preset=superfast crf=30 rc-lookahead=10 partitions=p8x8,i8x8,i4x4 x264-params=mbtree=1:keyint=600"},
    {VideoQuality::balanced, "libx264", "yuv420p",
     "preset=superfast crf=23 rc-lookahead=10 partitions=p8x8,i8x8,i4x4 x264-params=mbtree=1:keyint=600"},
    {VideoQuality::high, "libx264", "yuv420p", "preset=ultrafast crf=20"},
    {VideoQuality::lossless, "libx264rgb", "bgr0", "preset=superfast qp=0"},
}};
constexpr std::array<VideoLevel, 3> webm_levels{{
    {VideoQuality::small, "libsvtav1", "yuv420p", "preset=12 crf=50 svtav1-params=scm=1"},
    {VideoQuality::balanced, "libsvtav1", "yuv420p", "preset=11 crf=38 svtav1-params=scm=1"},
    {VideoQuality::high, "libsvtav1", "yuv420p", "preset=12 crf=30 svtav1-params=scm=1"},
}};
constexpr std::array<VideoLevel, 1> mkv_levels{{
    {VideoQuality::lossless, "ffv1", "bgr0", "level=3 slices=16 slicecrc=1"},
}};

constexpr std::array<RecordFormatFacts, 6> formats{{
    {RecordFormat::mp4, ".mp4", "mp4", 2, VideoQuality::balanced, mp4_levels},
    {RecordFormat::webm, ".webm", "webm", 2, VideoQuality::balanced, webm_levels},
    {RecordFormat::mkv, ".mkv", "matroska", 1, VideoQuality::lossless, mkv_levels},
    {RecordFormat::gif, ".gif", nullptr, 1, VideoQuality::balanced, {}},
    {RecordFormat::png, ".png", nullptr, 1, VideoQuality::balanced, {}},
    {RecordFormat::png_frames, "/", nullptr, 1, VideoQuality::balanced, {}},
}};

}  // namespace

const RecordFormatFacts& format_facts(RecordFormat format) {
    for (const RecordFormatFacts& facts : formats)
        if (facts.format == format) return facts;
    return formats.back();
}

std::optional<RecordFormat> record_format_of(const std::string& file) {
    if (file.empty()) return std::nullopt;
    if (file.back() == '/') return RecordFormat::png_frames;
    // The ending comes before what is there: a folder named x.mp4 is no
    // place for frames unless the name says so (x.mp4/).
    std::string ending = std::filesystem::path(file).extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const RecordFormatFacts& facts : formats) {
        if (facts.format != RecordFormat::png_frames && ending == facts.ending) return facts.format;
    }
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) return RecordFormat::png_frames;
    return std::nullopt;
}

const char* record_ending(RecordFormat format) { return format_facts(format).ending; }

int default_record_scale(RecordFormat format) { return format_facts(format).default_scale; }

}  // namespace vga
