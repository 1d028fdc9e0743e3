// --quality LEVEL: how much a video recording may give away for a smaller
// file, under the same few names for every video format. The GIF and PNG
// outputs are always exact and take no level.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "record/record_format.hpp"

namespace vga {

// The level's name as the command line takes it.
const char* video_quality_name(VideoQuality quality);

// What a recording in `format` is written at without --quality: balanced
// for .mp4 and .webm, lossless for .mkv.
VideoQuality default_video_quality(RecordFormat format);

// The level that --quality `name` asks of a recording in `format`, or the
// reason (one line, for the user) why that format does not take it.
std::variant<VideoQuality, std::string> video_quality_for(RecordFormat format, const std::string& name);

}  // namespace vga
