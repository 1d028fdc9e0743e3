/*
 * Packs a surface into the parts of a 4-bit PNG, and walks a clip present by present from a cursor
 * into the frame plan. The plan hands GIF frames back through write() into ready_. The caller must
 * pop() each one, or step() returns the same frame again.
 */
#include "web/keep/page_keep.hpp"

#include <algorithm>

#include "display/clock.hpp"

namespace vga {

PngParts png_parts(const Surface& surface) {
    PngParts parts;
    const auto big_endian = [&parts](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            parts.header[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    big_endian(0, screen_width);
    big_endian(4, screen_height);
    parts.header[8] = 4;  // bits per pixel
    parts.header[9] = 3;  // palette colour; compression, filter and interlace 0
    for (std::size_t i = 0; i < 16; ++i) {
        parts.palette[3 * i] = palette[i].red;
        parts.palette[3 * i + 1] = palette[i].green;
        parts.palette[3 * i + 2] = palette[i].blue;
    }
    constexpr int row_bytes = 1 + screen_width / 2;
    // The zero fill also supplies each row's filter byte, which the + 1 below skips: 1 + 640 / 2 =
    // 321 bytes a row.
    parts.rows.assign(static_cast<std::size_t>(row_bytes * screen_height), 0);
    for (int y = 0; y < screen_height; ++y) {
        const std::uint8_t* row = surface.row(y);
        std::uint8_t* out = parts.rows.data() + static_cast<std::ptrdiff_t>(y) * row_bytes + 1;
        for (int x = 0; x < screen_width; x += 2) out[x / 2] = static_cast<std::uint8_t>(row[x] << 4 | row[x + 1]);
    }
    return parts;
}

// A present exactly at the range's end still counts, hence the + 1. next_ starts one present
// early, though never below 1, for the lead-in.
PageClip::PageClip(const PathFrames& frames, FrameRange range, std::uint64_t end_ns)
    : range_(range),
      end_ns_(end_ns),
      cursor_(frames),
      first_(VirtualClock::first_present_from(range.from_ns)),
      last_(std::max<std::uint64_t>(first_, VirtualClock::first_present_from(std::min(range.to_ns, end_ns) + 1)) - 1),
      next_(std::max<std::uint64_t>(1, first_ - 1)),
      plan_(range, *this) {}

PageClip::Step PageClip::step() {
    while (ready_.empty() && !finished_) {
        if (next_ > last_) {
            empty_ = !plan_.finish(end_ns_);
            finished_ = true;
            break;
        }
        // next_ stays put, so the next call tries the same present again.
        if (!cursor_.go_to(next_)) return Step::waiting;
        const std::uint64_t time_ns = VirtualClock::present_time(next_);
        if (time_ns < range_.from_ns) {
            plan_.lead_in(cursor_.picture().data());
        } else {
            plan_.present(cursor_.picture().data(), time_ns);
        }
        ++next_;
    }
    // Frames queued by finish() go out before the end is reported.
    if (!ready_.empty()) return Step::frame;
    return empty_ ? Step::empty : Step::done;
}

double PageClip::share() const {
    if (finished_) return 1;
    const std::uint64_t start = std::max<std::uint64_t>(1, first_ - 1);
    // With first_ 10 and last_ 19, start is 9: at next_ 20 the share is 11 / 11.
    return last_ < start ? 1 : static_cast<double>(next_ - start) / static_cast<double>(last_ - start + 1);
}

}  // namespace vga
