// What --record writes, chosen by the ending of its FILE.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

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

}  // namespace vga
