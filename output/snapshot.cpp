#include "output/snapshot.hpp"

#include "output/output_file.hpp"
#include "output/palette_png.hpp"
#include "output/snapshot_names.hpp"

namespace vga {

SnapshotWriter::SnapshotWriter(std::filesystem::path directory, FrameRange range)
    : directory_(std::move(directory)), range_(range) {
    prepare_output_directory(directory_);
}

void SnapshotWriter::play_ended(const ScenePlay& play, const Surface& surface) {
    if (!failure_.empty()) return;
    // A play that ends just where the range begins has none of its time in it.
    if (!range_.contains(play.end_ns) || play.end_ns == range_.from_ns) return;
    try {
        write_snapshot(surface, directory_ / snapshot_file_name(play.number, play.name));
    } catch (const OutputError& error) {
        failure_ = error.what();
    }
}

}  // namespace vga
