// The scene plays of a run: each with its number, name, start and end in
// virtual time and what it did, and the run's own length. The session keeps
// them as the run goes; the stats, the snapshots and --from / --to read
// them from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/operations.hpp"

namespace vga {

struct ScenePlay {
    int number = 0;  // from 1, in play order; the NN of the snapshot names
    std::string name;
    std::uint64_t start_ns = 0;
    std::uint64_t end_ns = 0;  // of a play not ended: as far as it is known to have come
    std::uint64_t presents = 0;
    bool ended = false;  // false for the play in progress, or the one a run stopped in
    std::array<std::uint64_t, operation_count> calls{};
    std::uint64_t delay_passes = 0;
    std::uint64_t first_frame = 0;  // the first frame presented in it

    std::uint64_t virtual_ns() const { return end_ns - start_ns; }
};

struct Timeline {
    std::vector<ScenePlay> plays;
    std::uint64_t end_ns = 0;  // the virtual length of the whole run, or as far as it went
    std::uint64_t presents = 0;
    bool complete = true;  // false when the run stopped early

    // The first play of `name`, or nullptr when the run does not play it.
    const ScenePlay* first_play(std::string_view name) const {
        for (const ScenePlay& play : plays) {
            if (play.name == name) return &play;
        }
        return nullptr;
    }
};

// A moment of virtual time as the players' bars show it: "m:ss.cc", the
// hundredths cut off, so a frame never shows a time it has not reached.
std::string clock_text(std::uint64_t ns);
// The first hundredth of a second at or after frame `frame`'s present:
// frames lie 1/60 s apart, so that moment still shows the frame.
std::uint64_t frame_hundredths(std::uint64_t frame);
// A frame's time as both players write it, the bars, their ticks and
// labels, the title and a link alike: "m:ss.cc" of frame_hundredths, so a
// link to the time written opens that very frame.
std::string frame_time_text(std::uint64_t frame);
// A length of virtual time, rounded to the hundredth: "2:26.83" for the
// demo, the same in the terminal's summary and --list-scenes. The players
// show the last frame's time instead (frame_time_text), which a link opens.
std::string length_text(std::uint64_t ns);
// Virtual nanoseconds as seconds, exactly and as short as that allows:
// "17.109573", "0.00001", "2" (--calls, a link's keys and range), which
// read back to the very nanosecond.
std::string exact_seconds_text(std::uint64_t ns);
// The same written at `out`, which has room for exact_seconds_room
// characters; gives the end of what it wrote.
inline constexpr std::size_t exact_seconds_room = 30;
char* write_exact_seconds(char* out, std::uint64_t ns);
// Virtual nanoseconds as seconds with all nine decimals, "83.125000000", so
// that the seconds of a table line up (--list-scenes and the messages that
// name a place).
std::string seconds_text(std::uint64_t ns);

}  // namespace vga
