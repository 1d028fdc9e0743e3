#include "output/snapshot.hpp"

#include "output/output_file.hpp"
#include "output/palette_png.hpp"

namespace vga {

SnapshotWriter::SnapshotWriter(std::filesystem::path directory, FrameRange range)
    : directory_(std::move(directory)), range_(range) {
    prepare_output_directory(directory_);
}

void SnapshotWriter::play_ended(const PlayFigures& play, const Surface& surface) {
    const int number = ++plays_;
    if (!failure_.empty()) return;
    // A play that ends just where the range begins has none of its time in it.
    const std::uint64_t end_ns = play.start_ns + play.virtual_ns;
    if (!range_.contains(end_ns) || end_ns == range_.from_ns) return;
    std::string file_name = std::to_string(number);
    if (file_name.size() < 2) file_name.insert(file_name.begin(), '0');
    file_name.append("-").append(play.name).append(".png");
    try {
        write_snapshot(surface, directory_ / file_name);
    } catch (const OutputError& error) {
        failure_ = error.what();
    }
}

}  // namespace vga
