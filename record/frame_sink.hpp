// Where a recording goes: one encoder per format. It sees every present of
// the run with its virtual time and keeps what its range asks for.
#pragma once

#include <cstdint>
#include <optional>

#include "display/surface.hpp"

namespace vga {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Present point at virtual time `time_ns` shows `surface`.
    virtual void present(const Surface& surface, std::uint64_t time_ns) = 0;
    // The run ended at virtual time `end_ns`: writes what is left and gives
    // the file its name. Throws OutputError when it cannot.
    virtual void finish(std::uint64_t end_ns) = 0;
    // For a sink of one picture, the virtual time of the present it wrote;
    // nullopt for a sink of frames.
    virtual std::optional<std::uint64_t> picture_time_ns() const { return std::nullopt; }
};

}  // namespace vga
