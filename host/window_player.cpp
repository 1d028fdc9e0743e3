#include "host/window_player.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "display/clock.hpp"
#include "display/key_mapping.hpp"
#include "display/pace.hpp"
#include "host/screenshot.hpp"
#include "host/window_controls.hpp"
#include "host/window_keys.hpp"
#include "host/window_osd.hpp"
#include "host/window_platform.hpp"
#include "numeric/fatal.hpp"
#include "player/frame_cursor.hpp"
#include "player/path_player.hpp"

namespace vga {

namespace {

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A relative sleep that a signal cuts short; the caller looks at the clock
// again afterwards, so an early wake-up costs nothing.
void sleep_ns(std::int64_t ns) {
    const timespec length{static_cast<std::time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &length, nullptr);
}

constexpr std::int64_t osd_shown_ns = 2'000'000'000;
constexpr std::int64_t message_shown_ns = 2'000'000'000;
constexpr std::int64_t waiting_nap_ns = 1'000'000;  // for frames the producer has not reached

// The frame `ns` of virtual time (back when negative) away from `frame`.
std::uint64_t frame_moved(std::uint64_t frame, std::int64_t ns) {
    const std::uint64_t at = VirtualClock::present_time(frame);
    if (ns < 0 && static_cast<std::uint64_t>(-ns) > at) return 1;
    return frame_at_time(at + static_cast<std::uint64_t>(ns));
}

class Player final : public WindowPlayer {
public:
    explicit Player(const WindowSettings& settings)
        : settings_(settings), window_(settings), speed_(settings.speed), pace_(settings.speed, window_.refresh_ns()) {}

    WindowOutcome play(PathPlayer& path) override {
        path_ = &path;
        cursor_.emplace(path.frames());
        if (const char* hook = std::getenv("VGADEMO_SHOWN_FRAMES"); hook && *hook)
            shown_frames_ = std::fopen(hook, "w");
        try {
            run();
        } catch (const ProgramExit& exit) {
            outcome_.status = exit.status;
        }
        window_.close();
        if (shown_frames_) std::fclose(shown_frames_);
        return outcome_;
    }

private:
    void run();
    // The last frame of the range, once the path's end is known.
    std::optional<std::uint64_t> last_frame() const;
    void take_events();
    void take_event(const SDL_Event& event);
    void take_key(const SDL_KeyboardEvent& key);
    void take_text(const char* text);
    void control(Control control);
    void type(std::string key);
    void advance();
    // Shows frame `frame` now, waiting for the producer to reach it.
    void go_to(std::uint64_t frame);
    void show(std::uint64_t frame);
    void compose();
    void pause();
    void resume();
    // The pace counts on from the frame showing now.
    void anchor();
    void save_picture();
    void retitle();
    bool osd_visible(std::int64_t now) const { return paused_ || now < osd_until_ns_; }
    std::int64_t elapsed_ns() const { return monotonic_ns() - start_ns_; }

    WindowSettings settings_;
    HostWindow window_;
    PathPlayer* path_ = nullptr;
    std::optional<FrameCursor> cursor_;
    Surface composed_;                    // the frame with the on-screen display, the window's alone
    std::uint64_t composed_version_ = 0;  // the version of the frame's picture in composed_
    std::uint64_t first_frame_ = 1;
    std::uint64_t frame_ = 0;  // the frame showing
    long double speed_;
    PresentPace pace_;
    std::int64_t start_ns_ = 0;  // when frame_ was due
    bool paused_ = false;
    bool holding_ = false;       // paused by the Pause key: the next key goes on and reaches nothing else
    bool swallow_text_ = false;  // the typed text of a key that was the window's
    std::int64_t osd_until_ns_ = std::numeric_limits<std::int64_t>::min();
    bool osd_drawn_ = false;
    std::int64_t message_until_ns_ = std::numeric_limits<std::int64_t>::min();
    TitleState title_;
    WindowOutcome outcome_;
    std::deque<SDL_Event> held_events_;  // keys typed while a frame was awaited
    std::FILE* shown_frames_ = nullptr;  // a test's record of every frame shown
};

void Player::run() {
    window_.open();
    first_frame_ = VirtualClock::first_present_from(settings_.range.from_ns);
    retitle();
    go_to(first_frame_);
    // Keys typed while the path was computed up to --from are dropped: the
    // range was chosen on the path without them.
    if (settings_.range.from_ns > 0) held_events_.clear();
    for (;;) {
        take_events();
        const std::int64_t now = monotonic_ns();
        if (!title_.message.empty() && now >= message_until_ns_) {
            title_.message.clear();
            retitle();
        }
        if (osd_drawn_ != osd_visible(now)) compose();
        if (!window_.shows(composed_)) window_.show(composed_);
        if (paused_) {
            sleep_ns(PresentPace::longest_nap_ns);
            continue;
        }
        const std::optional<std::uint64_t> last = last_frame();
        if (last && frame_ >= *last) {
            outcome_.played_to_end = true;
            if (!settings_.loop) return;
            go_to(first_frame_);
            continue;
        }
        advance();
    }
}

std::optional<std::uint64_t> Player::last_frame() const {
    const std::optional<PathEnd> end = path_->frames().end();
    if (!end) {
        // A --to inside what is produced already settles it.
        const std::uint64_t produced = path_->frames().produced();
        if (VirtualClock::present_time(produced) > settings_.range.to_ns)
            return std::max(first_frame_, frame_at_time(settings_.range.to_ns));
        return std::nullopt;
    }
    std::uint64_t last = end->last_frame;
    if (VirtualClock::present_time(last) > settings_.range.to_ns) last = frame_at_time(settings_.range.to_ns);
    return std::max(first_frame_, last);
}

void Player::advance() {
    const std::uint64_t next = frame_ + 1;
    const std::int64_t now = elapsed_ns();
    if (const std::int64_t nap = pace_.nap_ns(next, now); nap > 0) {
        sleep_ns(nap);
        return;
    }
    // Frames already stale when this one could show are left out, as a
    // video player drops late frames; the last one due shows.
    std::uint64_t frame = next;
    const std::optional<std::uint64_t> last = last_frame();
    const std::uint64_t limit = std::min(path_->frames().produced(), last.value_or(UINT64_MAX));
    while (frame < limit && pace_.due_ns(frame + 1) <= now) ++frame;
    if (frame > path_->frames().produced()) {
        path_->frames().rethrow_failure();
        sleep_ns(waiting_nap_ns);  // the producer starts again after a key
        return;
    }
    show(frame);
}

void Player::go_to(std::uint64_t frame) {
    frame = std::max(frame, first_frame_);
    path_->seek(frame);
    for (;;) {
        const std::optional<std::uint64_t> last = last_frame();
        if (last) frame = std::min(frame, *last);
        if (frame <= path_->frames().produced()) break;
        path_->frames().rethrow_failure();
        // The close button still answers; keys typed meanwhile wait for
        // the frame, which they follow.
        while (std::optional<SDL_Event> event = window_.next_event()) held_events_.push_back(*event);
        sleep_ns(waiting_nap_ns);
    }
    show(frame);
    anchor();
}

void Player::show(std::uint64_t frame) {
    cursor_->go_to(frame);
    frame_ = frame;
    outcome_.furthest_frame = std::max(outcome_.furthest_frame, frame);
    const std::optional<PlayMark> play = path_->frames().play_at(frame);
    title_.scene = play ? play->name : "";
    retitle();
    if (cursor_->picture().version() != composed_version_ || osd_visible(monotonic_ns())) compose();
    window_.show(composed_);
    if (shown_frames_) {
        std::fprintf(shown_frames_, "%llu\n", static_cast<unsigned long long>(frame));
        std::fflush(shown_frames_);
    }
}

void Player::compose() {
    const Surface& picture = cursor_->picture();
    std::copy(picture.data(), picture.data() + screen_pixels, composed_.row(0));
    composed_version_ = picture.version();
    osd_drawn_ = osd_visible(monotonic_ns());
    if (osd_drawn_) {
        OsdState osd;
        osd.frame = frame_;
        osd.time_ns = VirtualClock::present_time(frame_);
        osd.scene = title_.scene;
        const std::optional<PathEnd> end = path_->frames().end();
        osd.end_known = end.has_value();
        osd.end_ns = end ? end->end_ns : VirtualClock::present_time(path_->frames().produced());
        for (const PlayMark& play : path_->frames().plays()) osd.play_starts_ns.push_back(play.start_ns);
        osd.paused = paused_;
        osd.speed = speed_;
        draw_osd(composed_, osd);
    }
    composed_.touch();
}

void Player::anchor() {
    pace_ = PresentPace(speed_, window_.refresh_ns(), VirtualClock::present_time(frame_));
    start_ns_ = monotonic_ns();
}

void Player::take_events() {
    while (!held_events_.empty()) {
        const SDL_Event event = held_events_.front();
        held_events_.pop_front();
        take_event(event);
    }
    while (const std::optional<SDL_Event> event = window_.next_event()) take_event(*event);
}

void Player::take_event(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) take_key(event.key);
    if (event.type == SDL_TEXTINPUT) take_text(event.text.text);
}

void Player::take_key(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    swallow_text_ = false;  // a key's typed text comes right after its own press
    const std::optional<Control> asked = control_for(key.sym, key.mod);
    if (holding_ && asked != Control::toggle_fullscreen && asked != Control::save_picture) {
        // Like a PC, the key that ends the pause goes nowhere else.
        if (ends_pause(key.sym)) {
            swallow_text_ = true;
            resume();
        }
        return;
    }
    if (asked) {
        swallow_text_ = true;
        if (!event.repeat || repeats(*asked)) control(*asked);
        return;
    }
    if (paused_) return;  // keys typed in a pause go nowhere
    if (std::optional<std::string> pressed = key_for_press(key.sym, key.mod)) type(std::move(*pressed));
}

void Player::take_text(const char* text) {
    if (swallow_text_ || paused_) {
        swallow_text_ = false;
        return;
    }
    for (std::string& typed : keys_for_text(text)) type(std::move(typed));
}

void Player::type(std::string key) { path_->press(std::move(key), frame_); }

void Player::control(Control control) {
    if (shows_position(control)) osd_until_ns_ = monotonic_ns() + osd_shown_ns;
    switch (control) {
        case Control::toggle_pause: paused_ ? resume() : pause(); break;
        case Control::hold:
            pause();
            holding_ = true;
            break;
        case Control::back_5s: go_to(frame_moved(frame_, -5'000'000'000)); break;
        case Control::ahead_5s: go_to(frame_moved(frame_, 5'000'000'000)); break;
        case Control::back_1s: go_to(frame_moved(frame_, -1'000'000'000)); break;
        case Control::ahead_1s: go_to(frame_moved(frame_, 1'000'000'000)); break;
        case Control::previous_play:
        case Control::next_play: {
            const std::vector<PlayMark> plays = path_->frames().plays();
            const auto after = std::upper_bound(plays.begin(), plays.end(), frame_,
                                                [](std::uint64_t f, const PlayMark& p) { return f < p.first_frame; });
            // after - 1 is the play showing; the one before it or after it is the target.
            if (control == Control::next_play) {
                if (after != plays.end()) go_to(after->first_frame);
            } else {
                go_to(after - plays.begin() >= 2 ? (after - 2)->first_frame : first_frame_);
            }
            break;
        }
        case Control::start: go_to(first_frame_); break;
        case Control::frame_back:
            pause();
            go_to(frame_ - 1);
            break;
        case Control::frame_ahead:
            pause();
            go_to(frame_ + 1);
            break;
        case Control::slower:
            speed_ = std::max(speed_ / 2, PresentPace::slowest_speed);
            anchor();
            break;
        case Control::faster:
            speed_ = std::min(speed_ * 2, PresentPace::fastest_speed);
            anchor();
            break;
        case Control::escape:
            if (window_.fullscreen()) {
                window_.toggle_fullscreen();
                break;
            }
            [[fallthrough]];
        case Control::quit: throw ProgramExit{0};
        case Control::save_picture: save_picture(); break;
        case Control::toggle_fullscreen: window_.toggle_fullscreen(); break;
    }
    compose();
}

void Player::pause() {
    paused_ = true;
    title_.paused = true;
    retitle();
}

void Player::resume() {
    paused_ = false;
    holding_ = false;
    title_.paused = false;
    retitle();
    anchor();
}

// The picture as the demo drew it, without the on-screen display.
void Player::save_picture() {
    try {
        title_.message = "saved " + save_screenshot(cursor_->picture());
    } catch (const std::exception& error) {
        title_.message = error.what();
    }
    message_until_ns_ = monotonic_ns() + message_shown_ns;
    retitle();
}

void Player::retitle() { window_.set_title(title_); }

}  // namespace

std::unique_ptr<WindowPlayer> make_window_player(const WindowSettings& settings) {
    return std::make_unique<Player>(settings);
}

}  // namespace vga
