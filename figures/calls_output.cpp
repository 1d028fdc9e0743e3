#include "figures/calls_output.hpp"

#include <cerrno>
#include <cstdio>

#include "display/clock.hpp"
#include "figures/call_lines.hpp"

namespace vga {

namespace {

// Lines gather to this size before they go to the file in one write.
constexpr std::size_t batch_bytes = 1 << 20;

}  // namespace

CallsOutput::CallsOutput(const std::string& path, FrameRange range) : file_(path), range_(range) {
    lines_.reserve(batch_bytes + 4096);
    file_.stream();  // opened now: a file that cannot be written fails before the run
}

void CallsOutput::called(const DisplayCall& call) {
    if (failure_ != 0 || !range_.contains(VirtualClock::present_time(call.frame))) return;
    append_call_line(lines_, call);
    if (lines_.size() >= batch_bytes) write_out();
}

void CallsOutput::write_out() {
    if (failure_ == 0 && std::fwrite(lines_.data(), 1, lines_.size(), file_.stream()) != lines_.size())
        failure_ = errno != 0 ? errno : EIO;
    lines_.clear();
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
