// The player's transport: its whole state and rules, the same for every door
// that shows the demo. It holds the position on a seekable path, the pace
// against the wall clock, pause, the speed ladder, the range (--from/--to),
// loop and the end, and it takes the controls (apply) and the demo's keys
// (type). A door turns its events into those calls, asks at each of its
// frames which frame to show (tick) and paints it with what the bar shows
// (bar). Nothing here waits: a frame the producer has not reached yet shows
// once it has, and the clock stands still meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "player/controls.hpp"
#include "player/path_player.hpp"
#include "player/pace.hpp"

namespace vga {

struct TransportSettings {
    long double speed = 1.0L;  // --speed: any speed a door plays at, on the ladder or not
    bool loop = false;
    // The range: frames presented from from_ns to to_ns.
    std::uint64_t from_ns = 0;
    std::uint64_t to_ns = std::numeric_limits<std::uint64_t>::max();
    // Where to open, inside the range (?t=); the range's start when empty.
    std::optional<std::uint64_t> open_ns;
    // How often the display shows a new picture.
    std::int64_t refresh_ns = 16'666'667;
};

// A scene play's mark on the timeline.
struct PlayTick {
    std::string name;
    std::uint64_t frame = 0;  // its first frame
    std::uint64_t start_ns = 0;
    std::uint64_t end_ns = 0;  // of the play showing: as far as it is known to have come
};

// What the bar shows.
struct BarState {
    std::string scene;         // the play the frame belongs to; empty before the first
    std::uint64_t frame = 0;   // the frame showing (0 before the first)
    std::uint64_t time_ns = 0;
    std::uint64_t first_frame = 1;  // the range's
    std::uint64_t last_frame = 0;   // the range's, or the last produced while that is not known
    std::uint64_t total_ns = 0;     // the range's end, or as far as it is known
    bool total_known = false;
    std::vector<PlayTick> ticks;  // the plays begun so far, in the range or not
    long double speed = 1.0L;
    bool paused = false;
    bool ended = false;
    bool loop = false;

    std::string time_text() const;   // "1:23.45 / 2:26.82": the frame's time and the last frame's
    std::string speed_text() const;  // "2×", "0.5×"
};

// The moment a link to frame `frame` names, in seconds to the hundredth
// ("40.02", "7"): the first hundredth at or after the frame's time, which
// opens at that frame (frames lie 1/60 s apart).
std::string link_moment(std::uint64_t frame);

class Transport {
public:
    // The speeds of the keys, the buttons, the slider and the page's menu, a
    // video site's; --speed may choose another, from which the keys step
    // onto the ladder.
    static constexpr std::array<long double, 9> speed_ladder{0.25L, 0.5L, 0.75L, 1.0L, 1.25L,
                                                             1.5L,  2.0L, 4.0L,  8.0L};

    Transport(PathPlayer& path, const TransportSettings& settings);

    // A control at wall time `now_ns`; false for a door's own (fullscreen,
    // the fit, help, escape, quit, save), which it handles itself.
    bool apply(ControlCall call, std::int64_t now_ns);
    // A key of the demo typed while the frame showing is on the screen, in a
    // pause too: the polls after that frame read it. Keys typed before the
    // first frame showed (while the path was computed up to --from, chosen
    // on the path without them) go nowhere.
    void type(std::string key);
    // Whether the next key only ends a hold (Control::hold) and reaches
    // nothing else; a door then calls end_hold for any key but a modifier.
    bool holding() const { return holding_; }
    void end_hold(std::int64_t now_ns);

    // Moves the position on to wall time `now_ns` and returns the frame to
    // show there: the frame due, once produced (0 before the first). Rethrows
    // the producer's failure.
    std::uint64_t tick(std::int64_t now_ns);
    // How long a door may sleep at `now_ns` before a frame can fall due.
    std::int64_t nap_ns(std::int64_t now_ns) const;

    std::uint64_t frame() const { return shown_; }
    // The frame the viewer waits for: a seek's not shown yet, else the one
    // after the frame showing.
    std::uint64_t frame_wanted() const { return wanted_.value_or(shown_ + 1); }
    bool paused() const { return paused_; }
    // The last frame of the range showed and loop is off.
    bool ended() const { return ended_; }
    // The frame showing is the range's last.
    bool at_last_frame() const;
    BarState bar() const;
    const TransportSettings& settings() const { return settings_; }
    // Grows whenever the bar's timeline (its ticks, its total) changes.
    std::uint64_t timeline_version() const;

private:
    std::optional<std::uint64_t> last_frame() const;
    std::uint64_t position() const { return wanted_.value_or(shown_); }
    void seek(std::uint64_t frame, std::int64_t now_ns);
    void seek_tenth(int tenth, std::int64_t now_ns);
    // The pace counts on from the frame showing, at `now_ns`.
    void anchor(std::int64_t now_ns);
    void set_speed(long double speed, std::int64_t now_ns);
    // Shows a wanted frame once it is produced.
    void settle(std::int64_t now_ns);

    PathPlayer& path_;
    TransportSettings settings_;
    std::uint64_t first_ = 1;
    std::uint64_t shown_ = 0;
    std::optional<std::uint64_t> wanted_;  // a seek's frame, not produced yet
    std::optional<int> wanted_tenth_;      // a tenth of a timeline whose end is not known yet
    long double speed_;
    bool loop_;
    bool paused_ = false;
    bool holding_ = false;
    bool ended_ = false;
    PresentPace pace_;
    std::int64_t anchor_ns_ = 0;  // when the frame showing was due
};

}  // namespace vga
