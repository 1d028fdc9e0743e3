// --calls: every display call of the frames in the range as JSON Lines,
// streamed to the file as the run goes (a whole run is some 2.5 million
// lines, far too many to hold), which takes its name only when the run is
// over and every line is written.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "display/call_listener.hpp"
#include "display/frame_range.hpp"
#include "display/raster.hpp"
#include "output/output_file.hpp"
#include "output/run_output.hpp"

namespace vga {

class CallsOutput final : public RunOutput, public CallListener {
public:
    // Opens the file without a name now, so a path that cannot work fails
    // before the run; throws OutputError. Install it with
    // DisplaySession::listen_to_calls. With `pixel` (--calls-at), only the
    // calls that set that pixel are written.
    CallsOutput(const std::string& path, FrameRange range, std::optional<Point> pixel = std::nullopt);

    // A call whose frame lies in the range (and that set the pixel, when
    // one is chosen) becomes a line.
    void called(const DisplayCall& call) override;
    // Writes what is left and gives the file its name.
    std::string finish() override;

private:
    void write(const char* bytes, std::size_t size);
    void write_out();

    OutputFile file_;
    FrameRange range_;
    std::optional<Point> pixel_;
    std::unique_ptr<char[]> lines_;  // gathered before they go to the file in one write
    std::size_t written_ = 0;
    int failure_ = 0;  // errno of the first write that failed; nothing is written after it
};

}  // namespace vga
