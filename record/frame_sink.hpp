// Where a recording goes: one encoder per format. It is handed the presents
// in the recording's range (hand_over below decides, for every format), and
// before them the picture current so far.
#pragma once

#include <cstdint>
#include <optional>

#include "display/frame_range.hpp"
#include "display/surface.hpp"

namespace vga {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Present point at virtual time `time_ns`, in the range, shows `surface`.
    virtual void present(const Surface& surface, std::uint64_t time_ns) = 0;
    // A present before the range: the picture current where the range
    // starts, when no present falls there. Only a format that shows a picture
    // for each stretch of time takes it.
    virtual void lead_in(const Surface&, std::uint64_t) {}
    // The run ended at virtual time `end_ns`: writes what is left and gives
    // the file its name. Throws OutputError when it cannot.
    virtual void finish(std::uint64_t end_ns) = 0;
    // For a sink of one picture, the virtual time of the present it wrote;
    // nullopt for a sink of frames.
    virtual std::optional<std::uint64_t> picture_time_ns() const { return std::nullopt; }
};

// Hands the present at `time_ns` to `sink` as `range` asks: in it as a
// frame, before it as a lead-in, after it not at all. True when it was a
// frame of the recording.
inline bool hand_over(FrameSink& sink, FrameRange range, const Surface& surface, std::uint64_t time_ns) {
    if (time_ns < range.from_ns) {
        sink.lead_in(surface, time_ns);
        return false;
    }
    if (time_ns > range.to_ns) return false;
    sink.present(surface, time_ns);
    return true;
}

}  // namespace vga
