// The picture at the end of every scene play, as a palette PNG file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "display/frame_range.hpp"
#include "display/surface.hpp"
#include "output/run_output.hpp"

namespace vga {

// Writes DIR/NN-NAME.png at the end of every scene play whose end lies in
// `range` (after its start); NN is the play's number on the path, counting from 01, so a
// picture has the same name whatever range chose it.
// The folder is made (and checked) when the writer is; a run that never
// comes to finish() (another output failed to start) takes away the folders
// it made, where they are still empty. A picture that cannot be written
// ends the writing but not the run, so the run's other outputs still come
// out; finish() then says what went wrong.
class SnapshotWriter final : public RunOutput {
public:
    explicit SnapshotWriter(std::filesystem::path directory, FrameRange range = {});
    ~SnapshotWriter() override;
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;
    void play_ended(const ScenePlay& play, const Surface& surface) override;

    // Each picture is whole as soon as it is written: only a failure is left.
    std::string finish() override {
        finished_ = true;
        return failure_;
    }

private:
    std::filesystem::path directory_;
    std::vector<std::filesystem::path> made_;  // the folders made for it, innermost first
    bool finished_ = false;
    FrameRange range_;
    std::string failure_;
};

}  // namespace vga
