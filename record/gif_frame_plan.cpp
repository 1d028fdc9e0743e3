#include "record/gif_frame_plan.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vga {

namespace {

std::uint64_t rounded_hundredths(std::uint64_t ns) { return (ns + 5'000'000) / 10'000'000; }

struct Rectangle {
    int left = screen_width, top = screen_height, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < left; }
};

Rectangle changed_rectangle(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) {
    Rectangle changed;
    for (int y = 0; y < screen_height; ++y) {
        const std::uint8_t* a = before.data() + y * screen_width;
        const std::uint8_t* b = after.data() + y * screen_width;
        if (std::memcmp(a, b, screen_width) == 0) continue;
        int first = 0, last = screen_width - 1;
        while (a[first] == b[first]) ++first;
        while (a[last] == b[last]) --last;
        changed.left = std::min(changed.left, first);
        changed.right = std::max(changed.right, last);
        changed.top = std::min(changed.top, y);
        changed.bottom = y;
    }
    return changed;
}

}  // namespace

int gif_delay(std::uint64_t start_ns, std::uint64_t end_ns) {
    return static_cast<int>(rounded_hundredths(end_ns) - rounded_hundredths(start_ns));
}

GifFramePlan::GifFramePlan(FrameRange range, GifFrameWriter& writer)
    : range_(range), writer_(writer), held_(screen_pixels), lead_(screen_pixels), shown_(screen_pixels) {}

void GifFramePlan::present(const std::uint8_t* attributes, std::uint64_t time_ns) {
    // The steps before this present show the picture held so far; the first
    // present also stands for the time before it.
    if (holding_) take_steps_before(time_ns);
    std::memcpy(held_.data(), attributes, screen_pixels);
    holding_ = true;
}

void GifFramePlan::lead_in(const std::uint8_t* attributes) {
    std::memcpy(lead_.data(), attributes, screen_pixels);
    leading_ = true;
}

void GifFramePlan::take_steps_before(std::uint64_t until_ns) {
    for (;;) {
        const std::uint64_t offset_ns = next_step_ * gif_step_ns;
        if (range_.from_ns + offset_ns >= until_ns) return;
        if (!growing_.used || held_ != growing_.pixels) {
            if (growing_.used) {
                growing_.end_ns = offset_ns;
                if (ready_.used) write(ready_);
                std::swap(ready_, growing_);
            }
            growing_.pixels = held_;
            growing_.start_ns = offset_ns;
            growing_.used = true;
        }
        ++next_step_;
    }
}

void GifFramePlan::write(const Held& frame) {
    Rectangle changed = frames_written_ == 0 ? Rectangle{0, 0, screen_width - 1, screen_height - 1}
                                             : changed_rectangle(shown_, frame.pixels);
    if (changed.empty()) changed = {0, 0, 0, 0};  // a frame needs a pixel; the one it stores is unchanged
    GifFrame out;
    out.left = changed.left;
    out.top = changed.top;
    out.width = changed.right - changed.left + 1;
    out.height = changed.bottom - changed.top + 1;
    out.delay = gif_delay(frame.start_ns, frame.end_ns);
    out.pixels.resize(static_cast<std::size_t>(out.width * out.height));
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + static_cast<std::ptrdiff_t>(y) * out.width,
                    frame.pixels.data() + (changed.top + y) * screen_width + changed.left,
                    static_cast<std::size_t>(out.width));
    shown_ = frame.pixels;
    ++frames_written_;
    writer_.write(std::move(out));
}

bool GifFramePlan::finish(std::uint64_t end_ns) {
    const std::uint64_t until_ns = std::min(end_ns, range_.to_ns);
    if (!holding_ && leading_) {
        // No present in the range: it shows the picture current there.
        held_ = lead_;
        holding_ = true;
    }
    if (holding_) take_steps_before(until_ns);
    const bool one_instant = !growing_.used && holding_ && until_ns == range_.from_ns;
    if (one_instant) {
        // A range of one instant holds the one frame presented there: it is
        // shown for one step, as every other format records it.
        growing_.pixels = held_;
        growing_.start_ns = 0;
        growing_.used = true;
    }
    if (!growing_.used) return false;
    growing_.end_ns = one_instant ? gif_step_ns : until_ns - range_.from_ns;
    // A last frame too short for a browser to show is left out: the frame
    // before it lasts to the end instead.
    if (ready_.used && gif_delay(growing_.start_ns, growing_.end_ns) < 2) {
        ready_.end_ns = growing_.end_ns;
        growing_.used = false;
    }
    if (ready_.used) write(ready_);
    if (growing_.used) write(growing_);
    return true;
}

}  // namespace vga
