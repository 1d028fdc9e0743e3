#include "record/record_format.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace vga {

namespace {

constexpr std::array<std::pair<const char*, RecordFormat>, 5> endings{{
    {".mp4", RecordFormat::mp4},
    {".webm", RecordFormat::webm},
    {".mkv", RecordFormat::mkv},
    {".gif", RecordFormat::gif},
    {".png", RecordFormat::png},
}};

}  // namespace

std::optional<RecordFormat> record_format_of(const std::string& file) {
    if (file.empty()) return std::nullopt;
    if (file.back() == '/') return RecordFormat::png_frames;
    // The ending comes before what is there: a folder named x.mp4 is no
    // place for frames unless the name says so (x.mp4/).
    std::string ending = std::filesystem::path(file).extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [name, format] : endings) {
        if (ending == name) return format;
    }
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) return RecordFormat::png_frames;
    return std::nullopt;
}

const char* record_ending(RecordFormat format) {
    for (const auto& [name, known] : endings) {
        if (known == format) return name;
    }
    return "/";
}

int default_record_scale(RecordFormat format) {
    return format == RecordFormat::mp4 || format == RecordFormat::webm ? 2 : 1;
}

}  // namespace vga
