/*
 * Maps level names to levels and back through one table, so both directions agree. A requested
 * name passes three checks in order: is it a known name, does the format take levels, and does the
 * format's own list from format_facts hold that level. The first check that fails decides the
 * message.
 */
#include "record/video_quality.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace vga {

namespace {

// The refusal for an unknown name spells these four out by hand, so a new row needs that text
// changed too.
constexpr std::array<std::pair<const char*, VideoQuality>, 4> levels{{
    {"small", VideoQuality::small},
    {"balanced", VideoQuality::balanced},
    {"high", VideoQuality::high},
    {"lossless", VideoQuality::lossless},
}};

// The levels a format offers; the ones it lacks are refused with a pointer
// to a format that has them.
bool offers(RecordFormat format, VideoQuality quality) {
    const std::span<const VideoLevel> offered = format_facts(format).levels;
    return std::any_of(offered.begin(), offered.end(), [&](const VideoLevel& level) { return level.quality == quality; });
}

}  // namespace

const char* video_quality_name(VideoQuality quality) {
    for (const auto& [name, level] : levels) {
        if (level == quality) return name;
    }
    // Reached only by a value with no row in the table.
    return "balanced";
}

VideoQuality default_video_quality(RecordFormat format) { return format_facts(format).default_quality; }

std::variant<VideoQuality, std::string> video_quality_for(RecordFormat format, const std::string& name) {
    const auto level =
        std::find_if(levels.begin(), levels.end(), [&](const auto& entry) { return name == entry.first; });
    // Tested before the format, so "best" for a .gif gets this list of names; the match is exact,
    // so "High" fails too.
    if (level == levels.end()) return std::string("want small, balanced, high or lossless");
    const std::string ending = record_ending(format);
    // These formats refuse even "lossless".
    switch (format) {
        case RecordFormat::gif: return ".gif recordings are always exact, in the 16 colours; levels are for videos";
        case RecordFormat::png:
        case RecordFormat::png_frames: return "PNG pictures are always exact, in the 16 colours; levels are for videos";
        default: break;
    }
    if (!offers(format, level->second)) {
        if (format == RecordFormat::mkv)
            return ending + " is lossless FFV1 alone; small, balanced and high are for .mp4 and .webm";
        return ending + " has no " + level->first + " level; .mp4 and .mkv have";
    }
    return level->second;
}

}  // namespace vga
