#include "stats/calls_output.hpp"

#include <cerrno>
#include <cstdio>

#include "display/call_pixels.hpp"
#include "display/clock.hpp"
#include "stats/call_lines.hpp"

namespace vga {

namespace {

// Lines gather to this size before they go to the file in one write.
constexpr std::size_t batch_bytes = 1 << 20;

}  // namespace

CallsOutput::CallsOutput(const std::string& path, FrameRange range, std::optional<Point> pixel)
    : file_(path), range_(range), pixel_(pixel), lines_(std::make_unique<char[]>(batch_bytes)) {
    file_.stream();  // opened now: a file that cannot be written fails before the run
}

void CallsOutput::called(const DisplayCall& call) {
    if (failure_ != 0 || !range_.contains(VirtualClock::present_time(call.frame))) return;
    if (pixel_ && !sets_pixel(call, *pixel_)) return;
    const std::size_t room = call_line_room(call);
    if (written_ + room > batch_bytes) write_out();
    if (room > batch_bytes) {
        // A text longer than a batch (the scenes print none) goes alone.
        std::string line;
        append_call_line(line, call);
        write(line.data(), line.size());
        return;
    }
    written_ = static_cast<std::size_t>(write_call_line(lines_.get() + written_, call) - lines_.get());
}

void CallsOutput::write(const char* bytes, std::size_t size) {
    if (failure_ == 0 && std::fwrite(bytes, 1, size, file_.stream()) != size) failure_ = errno != 0 ? errno : EIO;
}

void CallsOutput::write_out() {
    write(lines_.get(), written_);
    written_ = 0;
}

std::string CallsOutput::finish() {
    write_out();
    if (failure_ == 0 && std::fflush(file_.stream()) != 0) failure_ = errno != 0 ? errno : EIO;
    try {
        if (failure_ != 0) {
            file_.discard();
            return cannot_write(file_.path(), failure_);
        }
        file_.commit();
    } catch (const OutputError& error) {
        return error.what();
    }
    return {};
}

}  // namespace vga
