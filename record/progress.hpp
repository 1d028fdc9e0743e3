// How a recording goes. On a terminal: one line on standard error that
// rewrites itself, with a bar, the percent of the virtual length, frames done
// of the total, frames per second and the time left. Elsewhere nothing until
// the end, then one summary line.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace vga {

// What the whole recording will hold, when known before it starts.
struct RecordingLength {
    std::uint64_t frames = 0;
    std::uint64_t virtual_ns = 0;
};

// How many frames a rate is measured over before the line shows it and the
// time left: the first frames wait for the encoder to start and say little.
inline constexpr std::uint64_t frames_before_estimate = 60;

// The progress line for `done` of `length` at `frames_per_second` (0: not
// known yet); `width` is the bar's width in characters.
std::string progress_line(std::uint64_t frames_done, std::uint64_t virtual_done_ns, const RecordingLength& length,
                          double frames_per_second, int width = 30);

// The progress line fitted to a terminal `columns` wide, so that it never
// wraps (a wrapped line cannot be rewritten from its start, and leaves a
// trail): it keeps out of the last column, where some terminals wrap
// already; the bar narrows to 10 characters, then goes, then the words are
// cut.
std::string fitted_progress_line(std::uint64_t frames_done, std::uint64_t virtual_done_ns,
                                 const RecordingLength& length, double frames_per_second, int columns);

// How many columns the terminal on `descriptor` has: its window size, else
// COLUMNS, else 80.
int terminal_columns(int descriptor);

class Progress {
public:
    // `columns` tells the terminal's width as each line is drawn (the
    // terminal may be resized meanwhile): standard error's by default.
    Progress(std::ostream& out, bool terminal, std::optional<RecordingLength> length, std::string target,
             std::function<int()> columns = standard_error_columns);
    // Ends a line left drawn by a recording that stopped early, so that the
    // error after it stands on a line of its own.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Frames recorded so far and the virtual time they reach (from the start
    // of the recording); redraws at most ten times a second.
    void advance(std::uint64_t frames_done, std::uint64_t virtual_done_ns);
    // The summary line; `frames` and `virtual_ns` are what the file holds.
    void finish(std::uint64_t frames, std::uint64_t virtual_ns);
    // The summary line of a recording of one picture, presented at `at_ns`.
    void finish_picture(std::uint64_t at_ns);

private:
    static int standard_error_columns();
    double wall_seconds() const;
    double frames_per_second(std::uint64_t frames_done, std::chrono::steady_clock::time_point now);
    void end_line(const std::string& summary);

    std::ostream& out_;
    bool terminal_;
    std::optional<RecordingLength> length_;
    std::string target_;
    std::function<int()> columns_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point last_drawn_;
    // The rate counts from the first frame, not from the encoder's start.
    std::chrono::steady_clock::time_point first_frame_at_;
    std::uint64_t first_frames_ = 0;
    bool seen_frame_ = false;
    bool drawn_ = false;
    bool finished_ = false;
};

}  // namespace vga
