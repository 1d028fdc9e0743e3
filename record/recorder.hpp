// --record: watches a run and hands every present, with its virtual time, to
// the encoder of the file's format; reports how it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display/frame_range.hpp"
#include "output/run_output.hpp"
#include "record/frame_sink.hpp"
#include "record/progress.hpp"
#include "record/record_settings.hpp"

namespace vga {

// Opens the encoder for `settings`; throws OutputError.
std::unique_ptr<FrameSink> make_frame_sink(const RecordSettings& settings);

// What a run of `presents` presents that ends at `end_ns` gives in `range`.
RecordingLength length_in_range(std::uint64_t presents, std::uint64_t end_ns, FrameRange range);

class Recorder final : public RunOutput {
public:
    // `file` names the recording in a message of a limit reached.
    Recorder(std::unique_ptr<FrameSink> sink, FrameRange range, std::unique_ptr<Progress> progress,
             std::string file);

    // Throws OutputError naming the file when memory or a thread runs out.
    void frame_presented(const Present& present) override;
    void program_ended(const Timeline& run) override;

    // After a run that came to its end: writes the rest and gives the file
    // its name. A recording of a run stopped early is removed unfinished.
    std::string finish() override;

private:
    std::uint64_t virtual_done(std::uint64_t time_ns) const;

    std::unique_ptr<FrameSink> sink_;
    FrameRange range_;
    std::unique_ptr<Progress> progress_;
    std::string file_;
    std::uint64_t frames_ = 0;
    std::uint64_t end_ns_ = 0;
    bool ended_ = false;
};

}  // namespace vga
