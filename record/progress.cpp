#include "record/progress.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vga {

namespace {

std::string minutes_and_seconds(double seconds) {
    const long whole = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string progress_line(std::uint64_t frames_done, std::uint64_t virtual_done_ns, const RecordingLength& length,
                          double wall_seconds, int width) {
    const double share = length.virtual_ns == 0 ? 1.0
                                                : std::min(1.0, static_cast<double>(virtual_done_ns) /
                                                                    static_cast<double>(length.virtual_ns));
    const int filled = static_cast<int>(share * width);
    std::string line(static_cast<std::size_t>(width + 2), '-');
    line.front() = '[';
    line.back() = ']';
    std::fill_n(line.begin() + 1, filled, '#');
    const double rate = wall_seconds > 0 ? static_cast<double>(frames_done) / wall_seconds : 0.0;
    const double left = rate > 0 ? static_cast<double>(length.frames - std::min(frames_done, length.frames)) / rate : 0.0;
    char figures[160];
    std::snprintf(figures, sizeof figures, " %3d%%  %llu/%llu frames  %.0f fps  %s left",
                  static_cast<int>(std::floor(share * 100)), static_cast<unsigned long long>(frames_done),
                  static_cast<unsigned long long>(length.frames), rate, minutes_and_seconds(left).c_str());
    return line + figures;
}

Progress::Progress(std::ostream& out, bool terminal, std::optional<RecordingLength> length, std::string target)
    : out_(out), terminal_(terminal), length_(length), target_(std::move(target)),
      started_(std::chrono::steady_clock::now()) {}

Progress::~Progress() {
    if (drawn_ && !finished_) out_ << "\n" << std::flush;
}

double Progress::wall_seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void Progress::advance(std::uint64_t frames_done, std::uint64_t virtual_done_ns) {
    if (!terminal_ || !length_) return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_drawn_ < std::chrono::milliseconds(100)) return;
    last_drawn_ = now;
    drawn_ = true;
    // Clears to the end of the line, so a shorter line leaves nothing behind.
    out_ << "\r" << progress_line(frames_done, virtual_done_ns, *length_, wall_seconds()) << "\x1b[K" << std::flush;
}

void Progress::finish(std::uint64_t frames, std::uint64_t virtual_ns) {
    const double seconds = wall_seconds();
    char summary[256];
    std::snprintf(summary, sizeof summary, "recorded %llu frames (%.2f s of virtual time) in %.1f s, %.0f frames/s: ",
                  static_cast<unsigned long long>(frames), static_cast<double>(virtual_ns) / 1e9, seconds,
                  seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
    if (drawn_) out_ << "\r\x1b[K";
    finished_ = true;
    out_ << "vgademo: " << summary << target_ << "\n" << std::flush;
}

}  // namespace vga
