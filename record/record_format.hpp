// What --record writes, chosen by the ending of its FILE, and each
// format's facts in one row: its ending, container, codec at each level of
// --quality, default level and default scale.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vga {

enum class RecordFormat { mp4, webm, mkv, gif, png, png_frames };

// --quality LEVEL (video_quality.hpp).
enum class VideoQuality { small, balanced, high, lossless };

// How a video format encodes at one level: FFmpeg's codec, its pixel
// format by FFmpeg's name, and the codec's options, "key=value key=value".
struct VideoLevel {
    VideoQuality quality;
    const char* codec;
    const char* pixels;
    const char* options;
};

struct RecordFormatFacts {
    RecordFormat format;
    const char* ending;     // ".mp4"; "/" for PNG frames
    const char* container;  // FFmpeg's muxer of a video; nullptr for the exact formats
    // 2 for the 4:2:0 video files, so that each chroma sample covers one
    // source pixel and no colour bleeds into its neighbour; 1 for the rest.
    int default_scale;
    VideoQuality default_quality;        // of a video, without --quality
    std::span<const VideoLevel> levels;  // the levels it takes; none: always exact (GIF, PNG)
};

// The facts of `format`.
const RecordFormatFacts& format_facts(RecordFormat format);

// The format a FILE asks for: PNG frames for a name ending in '/', else its
// ending (any case), else PNG frames for an existing directory. Nullopt for
// anything else.
std::optional<RecordFormat> record_format_of(const std::string& file);

// The ending of a file in `format` (".mp4"), "/" for PNG frames.
const char* record_ending(RecordFormat format);

// The endings, for the error that lists them.
inline constexpr const char* record_endings = ".mp4, .webm, .mkv, .gif, .png, or a directory (DIR/) for PNG frames";

// The scale of a recording in `format` without --record-scale.
int default_record_scale(RecordFormat format);

// The names a recording of PNG frames gives its frames, and so the only
// ones a folder it replaces may hold: five digits or more and ".png".
inline bool is_frame_file_name(std::string_view name) {
    constexpr std::string_view ending = ".png";
    if (name.size() < 5 + ending.size() || !name.ends_with(ending)) return false;
    name.remove_suffix(ending.size());
    return name.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace vga
