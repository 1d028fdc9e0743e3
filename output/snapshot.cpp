#include "output/snapshot.hpp"

#include <system_error>

#include "output/output_file.hpp"
#include "output/palette_png.hpp"
#include "output/snapshot_names.hpp"

namespace vga {

SnapshotWriter::SnapshotWriter(std::filesystem::path directory, FrameRange range)
    : directory_(std::move(directory)), range_(range) {
    std::error_code error;
    for (std::filesystem::path missing = directory_;
         !missing.empty() && !std::filesystem::exists(std::filesystem::symlink_status(missing, error));
         missing = missing.parent_path()) {
        made_.push_back(missing);
        if (missing == missing.parent_path()) break;
    }
    prepare_output_directory(directory_);
}

SnapshotWriter::~SnapshotWriter() {
    if (finished_) return;
    std::error_code error;
    for (const std::filesystem::path& folder : made_) {
        // Only an empty folder goes (remove takes nothing else away).
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error)) ||
            !std::filesystem::remove(folder, error))
            break;
    }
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
