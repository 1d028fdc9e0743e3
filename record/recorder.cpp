/*
 * Connects a run to the sink that writes its format and to the progress display. Each present goes
 * through the range check to the sink, and the count of accepted frames drives the progress line.
 * The end of the run must be noted before finish, which otherwise leaves the sink uncompleted.
 */
#include "record/recorder.hpp"

#include <algorithm>
#include <filesystem>

#include "display/clock.hpp"
#include "display/shown_text.hpp"
#include "output/output_file.hpp"
#include "output/ran_out.hpp"
#include "record/encoder_loader.hpp"
#include "record/png_frames.hpp"

namespace vga {

std::unique_ptr<FrameSink> make_frame_sink(const RecordSettings& settings) {
    switch (settings.format) {
        case RecordFormat::png: return std::make_unique<PngPicture>(settings.file, settings.range.from_ns);
        case RecordFormat::png_frames: return std::make_unique<PngFrames>(settings.file);
        default: return open_module_encoder(settings);  // video and GIF
    }
}

RecordingLength length_in_range(std::uint64_t presents, std::uint64_t end_ns, FrameRange range) {
    RecordingLength length;
    for (std::uint64_t k = 1; k <= presents; ++k) length.frames += range.contains(VirtualClock::present_time(k));
    const std::uint64_t last = std::min(end_ns, range.to_ns);
    // A range that starts after the run's end gives 0 instead of wrapping. A run of 10 s with a
    // range from 2 s to 5 s gives 3 s.
    length.virtual_ns = last > range.from_ns ? last - range.from_ns : 0;
    return length;
}

Recorder::Recorder(std::unique_ptr<FrameSink> sink, FrameRange range, std::unique_ptr<Progress> progress,
                   std::string file)
    : sink_(std::move(sink)), range_(range), progress_(std::move(progress)), file_(std::move(file)) {}

std::uint64_t Recorder::virtual_done(std::uint64_t time_ns) const {
    const std::uint64_t reached = std::min(time_ns, range_.to_ns);
    return reached > range_.from_ns ? reached - range_.from_ns : 0;
}

void Recorder::frame_presented(const Present& present) {
    const bool frame = within_limits("cannot record " + shown(file_),
                                     [&] { return hand_over(*sink_, range_, present.surface, present.time_ns); });
    if (frame) ++frames_;
    // Advances for presents outside the range too; their time is clamped to it, and the frame
    // count stays put.
    progress_->advance(frames_, virtual_done(present.time_ns));
}

void Recorder::program_ended(const Timeline& run) {
    end_ns_ = run.end_ns;
    ended_ = true;
}

std::string Recorder::finish() {
    // A run stopped early is no error here: the empty text is also what success returns.
    if (!ended_) return {};
    try {
        within_limits("cannot record " + shown(file_), [&] { sink_->finish(end_ns_); });
    } catch (const OutputError& error) {
        // The failure goes back as text and no summary is printed.
        return error.what();
    }
    // Only a sink that reports a picture time gets the picture's summary; the others report frames
    // and the time covered within the range.
    if (const std::optional<std::uint64_t> at_ns = sink_->picture_time_ns()) {
        progress_->finish_picture(*at_ns);
    } else {
        progress_->finish(frames_, virtual_done(end_ns_));
    }
    return {};
}

}  // namespace vga
