/*
 * Turns wall time and viewer controls into the number of the frame to show on a path that may
 * still be in production. A change of position ends in seek, which stores a wanted frame; settle
 * makes it the shown frame once it is produced, at once or on a later tick. In normal play, tick
 * moves the shown frame on as frames fall due, counted from an anchor that is set anew when the
 * position jumps, the speed changes or a pause ends. The now_ns values must come from one clock,
 * because they are subtracted from each other.
 */
#include "player/transport.hpp"

#include <algorithm>
#include <cstdio>

#include "display/clock.hpp"
#include "display/timeline.hpp"

namespace vga {

namespace {

// The frame `ns` of virtual time (back when negative) away from `frame`.
std::uint64_t frame_moved(std::uint64_t frame, std::int64_t ns) {
    const std::uint64_t at = VirtualClock::present_time(frame);
    // A move back past time zero would wrap the unsigned sum, so it stops at frame 1. For smaller
    // moves back, adding the cast negative value subtracts it modulo 2^64.
    if (ns < 0 && static_cast<std::uint64_t>(-ns) > at) return 1;
    return frame_at_time(at + static_cast<std::uint64_t>(ns));
}

constexpr std::int64_t seconds(std::int64_t count) { return count * 1'000'000'000; }

}  // namespace

std::string link_moment(std::uint64_t frame) {
    const std::uint64_t hundredths = frame_hundredths(frame);
    std::string text = std::to_string(hundredths / 100);
    // Trailing zeros are dropped: 4002 gives "40.02", 4050 gives "40.5" and 700 gives "7".
    if (const std::uint64_t rest = hundredths % 100; rest != 0) {
        text += '.';
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
    }
    return text;
}

// The total is the last frame's time too, so that End shows the same text
// twice and a link to it opens that frame.
std::string BarState::time_text() const {
    return frame_time_text(frame) + " / " + frame_time_text(std::max(last_frame, first_frame));
}

std::string BarState::speed_text() const {
    char text[32];
    std::snprintf(text, sizeof text, "%g\u00d7", static_cast<double>(speed));
    return text;
}

Transport::Transport(PathPlayer& path, const TransportSettings& settings)
    : path_(path),
      settings_(settings),
      first_(VirtualClock::first_present_from(settings.from_ns)),
      speed_(settings.speed),
      loop_(settings.loop),
      pace_(settings.speed, settings.refresh_ns) {
    // The opening frame is only wanted here, and shown_ stays 0 until settle finds it produced. An
    // opening time before the range is raised to first_; the range's end is applied in settle,
    // since it may not be known yet.
    std::uint64_t open = first_;
    if (settings.open_ns) open = std::max(first_, frame_at_time(*settings.open_ns));
    wanted_ = open;
}

// Empty until the path has ended or production has passed to_ns, so callers must handle an end
// that is not known yet.
std::optional<std::uint64_t> Transport::last_frame() const {
    const PathFrames& frames = path_.frames();
    const std::optional<PathEnd> end = frames.end();
    std::uint64_t last = 0;
    if (end) {
        last = end->last_frame;
        if (VirtualClock::present_time(last) > settings_.to_ns) last = frame_at_time(settings_.to_ns);
    } else if (VirtualClock::present_time(frames.produced()) > settings_.to_ns) {
        // A --to inside what is produced already settles it.
        last = frame_at_time(settings_.to_ns);
    } else {
        return std::nullopt;
    }
    // Keeps the last frame at or after first_, so that the unsigned subtraction in seek_tenth
    // cannot wrap.
    return std::max(first_, last);
}

// Must follow a change of shown_ by a jump or a change of speed_: due times count from this frame
// and this moment, so wall time spent earlier is not charged to the new position or speed.
void Transport::anchor(std::int64_t now_ns) {
    pace_ = PresentPace(speed_, settings_.refresh_ns, VirtualClock::present_time(shown_));
    anchor_ns_ = now_ns;
}

void Transport::seek(std::uint64_t frame, std::int64_t now_ns) {
    frame = std::max(frame, first_);
    if (const std::optional<std::uint64_t> last = last_frame()) frame = std::min(frame, *last);
    path_.seek(frame);
    wanted_ = frame;
    // The newest seek wins over a tenth still waiting for the end. Clearing it before settle also
    // stops settle and seek_tenth from calling each other again.
    wanted_tenth_.reset();
    ended_ = false;
    settle(now_ns);
}

void Transport::seek_tenth(int tenth, std::int64_t now_ns) {
    const std::optional<std::uint64_t> last = last_frame();
    if (!last) {
        wanted_tenth_ = tenth;  // settled once the end is known
        return;
    }
    // Multiplying before dividing keeps the precision: with frames 1 to 601, tenth 5 gives 1 + 600
    // * 5 / 10 = 301.
    seek(first_ + (*last - first_) * static_cast<std::uint64_t>(tenth) / 10, now_ns);
}

void Transport::settle(std::int64_t now_ns) {
    if (wanted_tenth_ && last_frame()) seek_tenth(*wanted_tenth_, now_ns);
    if (!wanted_) return;
    std::uint64_t frame = *wanted_;
    // Clamped again, because the end may have become known since the seek was made.
    if (const std::optional<std::uint64_t> last = last_frame()) frame = std::min(frame, *last);
    // Until the frame is produced the old picture stays and wanted_ is kept for the next tick; a
    // producer that failed is reported here instead of being waited for.
    if (!path_.frames().available(frame)) {
        path_.frames().rethrow_failure();
        return;
    }
    wanted_.reset();
    shown_ = frame;
    anchor(now_ns);
}

void Transport::set_speed(long double speed, std::int64_t now_ns) {
    speed_ = speed;
    anchor(now_ns);
}

bool Transport::apply(ControlCall call, std::int64_t now_ns) {
    switch (call.control) {
        case Control::toggle_pause:
            // After the end, play starts over from the range's first frame.
            if (ended_) {
                paused_ = false;
                seek(first_, now_ns);
            } else if (paused_) {
                end_hold(now_ns);
            } else {
                // The anchor can go stale during a pause, because end_hold sets it anew when play
                // goes on.
                paused_ = true;
            }
            break;
        case Control::hold:
            paused_ = true;
            holding_ = true;
            break;
        // Moves start from position(), which is the wanted frame while a seek is pending, so two
        // quick presses add up to 20 seconds.
        case Control::back_10s: seek(frame_moved(position(), -seconds(10)), now_ns); break;
        case Control::ahead_10s: seek(frame_moved(position(), seconds(10)), now_ns); break;
        case Control::back_5s: seek(frame_moved(position(), -seconds(5)), now_ns); break;
        case Control::ahead_5s: seek(frame_moved(position(), seconds(5)), now_ns); break;
        case Control::back_1s: seek(frame_moved(position(), -seconds(1)), now_ns); break;
        case Control::ahead_1s: seek(frame_moved(position(), seconds(1)), now_ns); break;
        case Control::previous_play:
        case Control::next_play: {
            const std::vector<ScenePlay> plays = path_.frames().plays();
            const std::uint64_t at = position();
            if (call.control == Control::previous_play) {
                // The start of the play showing, or of the one before it
                // when the frame is that start already.
                std::uint64_t target = first_;
                // The latest start before the current frame wins. With plays at 1, 300 and 900,
                // frame 950 goes to 900 and frame 900 to 300; without an earlier play in the range
                // it is first_.
                for (const ScenePlay& play : plays)
                    if (play.first_frame < at) target = std::max(target, play.first_frame);
                seek(target, now_ns);
            } else {
                const auto next = std::find_if(plays.begin(), plays.end(),
                                               [&](const ScenePlay& play) { return play.first_frame > at; });
                const std::optional<std::uint64_t> last = last_frame();
                // A play that starts after the range's end is ignored, and without a next play the
                // position stays.
                if (next != plays.end() && (!last || next->first_frame <= *last)) seek(next->first_frame, now_ns);
            }
            break;
        }
        case Control::start: seek(first_, now_ns); break;
        case Control::end:
            // The last picture, to look at: paused there, as a video player
            // does. Only play that reaches the end ends the run.
            paused_ = true;
            if (const std::optional<std::uint64_t> last = last_frame()) {
                seek(*last, now_ns);
            } else {
                // Ten tenths come out as exactly the last frame in seek_tenth. The seek_tenth
                // control is clamped to 9, so it cannot ask for this.
                wanted_tenth_ = 10;  // the end, once known
            }
            break;
        case Control::seek_tenth: seek_tenth(std::clamp(static_cast<int>(call.value), 0, 9), now_ns); break;
        case Control::seek_frame: seek(call.value >= 1 ? static_cast<std::uint64_t>(call.value) : 1, now_ns); break;
        case Control::frame_back:
            paused_ = true;
            // Guards the unsigned subtraction, as the position is 0 before the first frame shows.
            seek(position() > 1 ? position() - 1 : 1, now_ns);
            break;
        case Control::frame_ahead:
            paused_ = true;
            seek(position() + 1, now_ns);
            break;
        case Control::slower: {
            long double speed = speed_;
            // The ladder ascends, so the last step below the current speed remains. From 1.1 this
            // gives 1.0, and at 0.25 the speed stays.
            for (const long double step : speed_ladder)
                if (step < speed_) speed = step;
            set_speed(speed, now_ns);
            break;
        }
        case Control::faster: {
            const auto step = std::find_if(speed_ladder.begin(), speed_ladder.end(),
                                           [&](long double s) { return s > speed_; });
            if (step != speed_ladder.end()) set_speed(*step, now_ns);
            break;
        }
        case Control::set_speed: {
            // The value is an index into the ladder, not a speed; out of range it takes the
            // nearest end.
            const int at = std::clamp(static_cast<int>(call.value), 0, static_cast<int>(speed_ladder.size()) - 1);
            set_speed(speed_ladder[static_cast<std::size_t>(at)], now_ns);
            break;
        }
        case Control::normal_speed: set_speed(1.0L, now_ns); break;
        case Control::toggle_loop: loop_ = !loop_; break;
        case Control::toggle_theatre:
        case Control::picture_in_picture:
        case Control::toggle_fullscreen:
        case Control::toggle_fit:
        case Control::toggle_help:
        case Control::toggle_inspector:
        case Control::escape:
        case Control::quit:
        // False hands the control back to the door; nothing in the transport has changed.
        case Control::save_picture: return false;
    }
    return true;
}

void Transport::end_hold(std::int64_t now_ns) {
    paused_ = false;
    holding_ = false;
    anchor(now_ns);
}

void Transport::type(std::string key) {
    // A pause keeps the moment: the key is read by the polls after the
    // frame showing, once play goes on.
    if (shown_ == 0) return;
    path_.press(std::move(key), shown_);
}

std::uint64_t Transport::tick(std::int64_t now_ns) {
    settle(now_ns);
    if (wanted_ || shown_ == 0 || paused_ || ended_) return shown_;
    const std::optional<std::uint64_t> last = last_frame();
    // Checked before the pace, so the first tick after the last frame showed ends the run or
    // loops. Looping goes through seek, which also takes typed keys out of the path.
    if (last && shown_ >= *last) {
        if (loop_) {
            seek(first_, now_ns);
        } else {
            ended_ = true;
        }
        return shown_;
    }
    const std::int64_t elapsed = now_ns - anchor_ns_;
    const std::uint64_t next = shown_ + 1;
    if (pace_.due_ns(next) > elapsed) return shown_;
    const std::uint64_t produced = path_.frames().available_through(next);
    if (next > produced) {
        // The clock stands still until the producer has the frame.
        path_.frames().rethrow_failure();
        // Setting the anchor at each waiting tick keeps the delay out of the elapsed time;
        // otherwise play would skip frames to catch up once the producer delivers.
        anchor(now_ns);
        return shown_;
    }
    // Frames already stale when this one could show are left out, as a
    // video player drops late frames; the last one due shows.
    const std::uint64_t limit = std::min(produced, last.value_or(produced));
    // If frames 101 to 103 are due after frame 100, this shows 103, provided it is produced and in
    // the range. The anchor stays put, so lateness does not add up.
    std::uint64_t frame = next;
    while (frame < limit && pace_.due_ns(frame + 1) <= elapsed) ++frame;
    shown_ = frame;
    return shown_;
}

bool Transport::at_last_frame() const {
    const std::optional<std::uint64_t> last = last_frame();
    return last && shown_ >= *last;
}

std::int64_t Transport::nap_ns(std::int64_t now_ns) const {
    // Asks again every millisecond, because no due time can be computed for a frame or an end
    // still awaited.
    if (wanted_ || wanted_tenth_ || shown_ == 0) return 1'000'000;  // waiting for the producer
    if (paused_ || ended_) return PresentPace::longest_nap_ns;
    return pace_.nap_ns(shown_ + 1, now_ns - anchor_ns_);
}

BarState Transport::bar() const {
    const PathFrames& frames = path_.frames();
    BarState bar;
    bar.frame = shown_;
    bar.time_ns = VirtualClock::present_time(shown_);
    bar.first_frame = first_;
    const std::optional<std::uint64_t> last = last_frame();
    bar.total_known = last.has_value();
    bar.last_frame = last.value_or(std::max(first_, frames.produced()));
    // The total is the path's own end if it lies within the range, to_ns if the range cuts the
    // path short, and otherwise the time of the last frame produced.
    if (const std::optional<PathEnd> end = frames.end(); end && !(end->end_ns > settings_.to_ns)) {
        bar.total_ns = end->end_ns;
    } else if (last) {
        bar.total_ns = settings_.to_ns;
    } else {
        bar.total_ns = VirtualClock::present_time(bar.last_frame);
    }
    for (const ScenePlay& play : frames.plays()) {
        // Later plays overwrite earlier ones, so the last one begun by the frame showing gives the
        // name.
        if (play.first_frame <= shown_) bar.scene = play.name;
        bar.ticks.push_back({play.name, play.first_frame, play.start_ns, play.end_ns});
    }
    bar.speed = speed_;
    bar.paused = paused_;
    bar.ended = ended_;
    bar.loop = loop_;
    return bar;
}

std::uint64_t Transport::timeline_version() const {
    const PathFrames& frames = path_.frames();
    const std::optional<PathEnd> end = frames.end();
    // While the end is not known the timeline grows with every second produced.
    const std::uint64_t growing = end ? 0 : frames.produced() / 60 + 1;
    return (frames.generation() << 40) ^ (static_cast<std::uint64_t>(frames.plays().size()) << 32) ^ growing;
}

}  // namespace vga
