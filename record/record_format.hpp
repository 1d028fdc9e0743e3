// What --record writes, chosen by the ending of its FILE.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vga {

enum class RecordFormat { mp4, webm, mkv, gif, png, png_frames };

// The format a FILE asks for: PNG frames for a name ending in '/', else its
// ending (any case), else PNG frames for an existing directory. Nullopt for
// anything else.
std::optional<RecordFormat> record_format_of(const std::string& file);

// The ending of a file in `format` (".mp4"), "/" for PNG frames.
const char* record_ending(RecordFormat format);

// The endings, for the error that lists them.
inline constexpr const char* record_endings = ".mp4, .webm, .mkv, .gif, .png, or a directory (DIR/) for PNG frames";

// 2 for the 4:2:0 video files, so that each chroma sample covers one source
// pixel and no colour bleeds into its neighbour; 1 for the rest.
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
