// The picture at the end of every scene play, as a palette PNG file.
#pragma once

#include <filesystem>
#include <string>

#include "display/frame_range.hpp"
#include "display/run_observer.hpp"
#include "display/surface.hpp"

namespace vga {

// Writes DIR/NN-NAME.png at the end of every scene play whose end lies in
// `range` (after its start); NN is the play's number on the path, counting from 01, so a
// picture has the same name whatever range chose it.
// The folder is made (and checked) when the writer is. A picture that cannot
// be written ends the writing but not the run, so the run's other outputs
// still come out; failure() then says what went wrong.
class SnapshotWriter final : public RunObserver {
public:
    explicit SnapshotWriter(std::filesystem::path directory, FrameRange range = {});
    void play_ended(const ScenePlay& play, const Surface& surface) override;

    // Empty while every picture was written.
    const std::string& failure() const { return failure_; }

private:
    std::filesystem::path directory_;
    FrameRange range_;
    std::string failure_;
};

}  // namespace vga
