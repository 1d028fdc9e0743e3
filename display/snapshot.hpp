// Pictures of the surface as 4-bit palette-indexed PNG files, so that every
// attribute can be read back exactly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "display/frame_range.hpp"
#include "display/session.hpp"
#include "display/surface.hpp"

namespace vga {

// A picture of `width` x `height` attributes (row-major) as a 4-bit palette
// PNG with the 16 colours, through OutputFile. Throws OutputError naming the
// file and the reason when it cannot be written.
void write_palette_png(const std::uint8_t* attributes, int width, int height, const std::filesystem::path& path);

// The whole surface, as write_palette_png writes it.
void write_snapshot(const Surface& surface, const std::filesystem::path& path);

// The attributes of a snapshot, row-major; throws std::runtime_error when
// the file is not a 640 x 480 palette picture.
std::vector<std::uint8_t> read_snapshot(const std::filesystem::path& path);

// Writes DIR/NN-NAME.png at the end of every scene play whose end lies in
// `range` (after its start); NN is the play's number on the path, counting from 01, so a
// picture has the same name whatever range chose it.
// The folder is made (and checked) when the writer is. A picture that cannot
// be written ends the writing but not the run, so the run's other outputs
// still come out; failure() then says what went wrong.
class SnapshotWriter final : public RunObserver {
public:
    explicit SnapshotWriter(std::filesystem::path directory, FrameRange range = {});
    void play_ended(const PlayFigures& play, const Surface& surface) override;

    // Empty while every picture was written.
    const std::string& failure() const { return failure_; }

private:
    std::filesystem::path directory_;
    FrameRange range_;
    int plays_ = 0;
    std::string failure_;
};

}  // namespace vga
