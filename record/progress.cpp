/*
 * Formats a recording's status line and keeps redrawing it in place until a summary takes over.
 * Each advance updates the rate, asks for the current width, fits the text to it and writes from
 * the start of the line; without a terminal or a known length it draws nothing. The formatting
 * functions hold no state. Progress keeps the clock readings and two flags, by which the summary
 * and the destructor know whether a drawn line must be cleared or closed.
 */
#include "record/progress.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "display/shown_text.hpp"

namespace vga {

namespace {

std::string minutes_and_seconds(double seconds) {
    // Rounding comes before the split, so 59.6 gives 1:00 and not 0:60. Minutes are not carried
    // into hours: 3600 gives 60:00.
    const long whole = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string progress_line(std::uint64_t frames_done, std::uint64_t virtual_done_ns, const RecordingLength& length,
                          double frames_per_second, int width) {
    // An empty length counts as done, which also avoids dividing by zero; the cap keeps the bar
    // inside its brackets.
    const double share =
        length.virtual_ns == 0
            ? 1.0
            : std::min(1.0, static_cast<double>(virtual_done_ns) / static_cast<double>(length.virtual_ns));
    const int filled = static_cast<int>(share * width);
    std::string line(static_cast<std::size_t>(width + 2), '-');
    line.front() = '[';
    line.back() = ']';
    std::fill_n(line.begin() + 1, filled, '#');
    // The done count is capped at the total, or the unsigned difference would wrap to a huge
    // number.
    const std::uint64_t frames_left = length.frames - std::min(frames_done, length.frames);
    std::string rate = "--", left = "-:--";
    if (frames_per_second > 0) {
        rate = std::to_string(std::lround(frames_per_second));
        left = minutes_and_seconds(static_cast<double>(frames_left) / frames_per_second);
    } else if (frames_left == 0) {
        // A recording too short to get a rate still ends at 0:00, since nothing is left to
        // estimate.
        left = minutes_and_seconds(0);
    }
    char stats[160];
    // The percent is rounded down, so 100% appears only when the share is full.
    std::snprintf(stats, sizeof stats, " %3d%%  %llu/%llu frames  %s fps  %s left",
                  static_cast<int>(std::floor(share * 100)), static_cast<unsigned long long>(frames_done),
                  static_cast<unsigned long long>(length.frames), rate.c_str(), left.c_str());
    return line + stats;
}

std::string fitted_progress_line(std::uint64_t frames_done, std::uint64_t virtual_done_ns,
                                 const RecordingLength& length, double frames_per_second, int columns) {
    constexpr int widest_bar = 30, narrowest_bar = 10;
    const std::size_t room = static_cast<std::size_t>(std::max(columns - 1, 0));
    // The line with a bar of width w is w plus the words' length long.
    const std::string words = progress_line(frames_done, virtual_done_ns, length, frames_per_second, 0).substr(2);
    // The 2 is for the brackets. With 40 characters of words, 80 columns leave 79 - 40 - 2 = 37,
    // capped to a bar of 30; 60 columns leave a bar of 17; 50 leave 7, too few, so the bar goes.
    const int spare = static_cast<int>(room) - static_cast<int>(words.size()) - 2;
    if (spare >= narrowest_bar)
        return progress_line(frames_done, virtual_done_ns, length, frames_per_second, std::min(spare, widest_bar));
    // Without the bar, the words start with the percent and the frames.
    const std::size_t first = words.find_first_not_of(' ');
    return words.substr(first, room);
}

int terminal_columns(int descriptor) {
    winsize size{};
    if (ioctl(descriptor, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        char* end = nullptr;
        const long value = std::strtol(columns, &end, 10);
        // The whole text must be a number from 1 to 10000: "80x" is passed over for the default.
        if (end != columns && *end == '\0' && value > 0 && value <= 10'000) return static_cast<int>(value);
    }
    return 80;
}

int Progress::standard_error_columns() { return terminal_columns(STDERR_FILENO); }

Progress::Progress(std::ostream& out, bool terminal, std::optional<RecordingLength> length, std::string target,
                   std::function<int()> columns)
    : out_(out),
      terminal_(terminal),
      length_(length),
      target_(std::move(target)),
      columns_(std::move(columns)),
      started_(std::chrono::steady_clock::now()) {}

Progress::~Progress() {
    if (drawn_ && !finished_) out_ << "\n" << std::flush;
}

double Progress::wall_seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

double Progress::frames_per_second(std::uint64_t frames_done, std::chrono::steady_clock::time_point now) {
    // The first call with a frame done only sets the baseline; its frames are left out of the
    // rate. From 1 frame to 61 in one second gives 60 / 1 = 60. The count must not fall between
    // calls, as the difference is unsigned.
    if (!seen_frame_ && frames_done > 0) {
        seen_frame_ = true;
        first_frame_at_ = now;
        first_frames_ = frames_done;
    }
    const std::uint64_t measured = seen_frame_ ? frames_done - first_frames_ : 0;
    if (measured < frames_before_estimate) return 0.0;
    return static_cast<double>(measured) / std::chrono::duration<double>(now - first_frame_at_).count();
}

void Progress::advance(std::uint64_t frames_done, std::uint64_t virtual_done_ns) {
    if (!terminal_ || !length_) return;
    const auto now = std::chrono::steady_clock::now();
    // Taken before the redraw limit, so that the first frame's time is noted even when this call
    // draws nothing.
    const double rate = frames_per_second(frames_done, now);
    // Until something is drawn, the last drawing time means nothing, so the first line is never
    // held back.
    if (drawn_ && now - last_drawn_ < std::chrono::milliseconds(100)) return;
    last_drawn_ = now;
    drawn_ = true;
    // Clears to the end of the line, so a shorter line leaves nothing behind.
    out_ << "\r" << fitted_progress_line(frames_done, virtual_done_ns, *length_, rate, columns_()) << "\x1b[K"
         << std::flush;
}

void Progress::end_line(const std::string& summary) {
    if (drawn_) out_ << "\r\x1b[K";
    // Keeps the destructor from adding a second line end.
    finished_ = true;
    out_ << "vgademo: " << summary << shown(target_) << "\n" << std::flush;
}

void Progress::finish(std::uint64_t frames, std::uint64_t virtual_ns) {
    // Counted from construction, so this rate includes the wait before the first frame and can be
    // lower than the one drawn during the run.
    const double seconds = wall_seconds();
    char summary[256];
    std::snprintf(summary, sizeof summary, "recorded %llu %s (%.2f s of virtual time) in %.1f s, %.0f frames/s: ",
                  static_cast<unsigned long long>(frames), frames == 1 ? "frame" : "frames",
                  static_cast<double>(virtual_ns) / 1e9, seconds,
                  seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
    end_line(summary);
}

void Progress::finish_picture(std::uint64_t at_ns) {
    char summary[128];
    std::snprintf(summary, sizeof summary, "wrote the picture at %.2f s: ", static_cast<double>(at_ns) / 1e9);
    end_line(summary);
}

}  // namespace vga
