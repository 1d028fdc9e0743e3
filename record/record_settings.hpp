// What a --record asks for: the file, its format and quality, the scale and
// the range of frames. Read by the recorder and by the encoders module.
#pragma once

#include <string>

#include "display/frame_range.hpp"
#include "record/record_format.hpp"
#include "record/video_quality.hpp"

namespace vga {

struct RecordSettings {
    std::string file;
    RecordFormat format = RecordFormat::mp4;
    VideoQuality quality = VideoQuality::balanced;  // videos only
    int scale = 1;
    FrameRange range;
};

}  // namespace vga
