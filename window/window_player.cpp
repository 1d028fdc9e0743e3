#include "window/window_player.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "window/screenshot.hpp"
#include "window/window_controls.hpp"
#include "window/window_help.hpp"
#include "window/window_keys.hpp"
#include "window/window_osd.hpp"
#include "window/window_platform.hpp"
#include "numeric/fatal.hpp"
#include "player/frame_cursor.hpp"
#include "player/front.hpp"
#include "player/path_player.hpp"
#include "player/transport.hpp"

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

TransportSettings transport_settings(const WindowSettings& settings, std::int64_t refresh_ns) {
    TransportSettings transport;
    transport.speed = settings.speed;
    transport.loop = settings.loop;
    transport.from_ns = settings.range.from_ns;
    transport.to_ns = settings.range.to_ns;
    transport.refresh_ns = refresh_ns;
    return transport;
}

// The window's door to the transport and the front: SDL's events become
// the front's input, and the frame the transport says is drawn and shown
// with what the front says goes over it.
class Player final : public WindowPlayer {
public:
    explicit Player(const WindowSettings& settings) : settings_(settings), window_(settings) {}

    WindowOutcome play(PathPlayer& path, const FinishWithoutDisplay& lost) override {
        cursor_.emplace(path.frames());
        if (const char* hook = std::getenv("VGADEMO_SHOWN_FRAMES"); hook && *hook)
            shown_frames_ = std::fopen(hook, "w");
        window_.on_display_lost([this, &lost] {
            if (shown_frames_) std::fclose(std::exchange(shown_frames_, nullptr));
            outcome_.status = 1;
            lost(outcome_);
        });
        try {
            window_.open();
            transport_.emplace(path, transport_settings(settings_, window_.refresh_ns()));
            front_.emplace(*transport_, path, monotonic_ns());
            if (window_.fit() != front_->fit()) window_.toggle_fit();
            front_->set_fullscreen(window_.fullscreen());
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
    void take_event(const SDL_Event& event);
    void take_key(const SDL_KeyboardEvent& key);
    void take_text(const char* text);
    void take_motion(const SDL_MouseMotionEvent& motion);
    void take_button(const SDL_MouseButtonEvent& button);
    std::optional<PicturePoint> timeline_point(int x, int y) const;
    bool on_bar(int x, int y) const;
    void present();
    void carry_out(FrontAnswer answer);
    void show(std::uint64_t frame);
    void compose();
    void save_picture();

    WindowSettings settings_;
    HostWindow window_;
    std::optional<Transport> transport_;
    std::optional<Front> front_;
    std::optional<FrameCursor> cursor_;
    Surface composed_;                    // the frame with the bar, the window's alone
    Surface bar_strip_;                   // the bar in its last rows, when it goes below the picture
    std::uint64_t composed_version_ = 0;  // the version of the frame's picture in composed_
    bool swallow_text_ = false;           // the typed text of a key that was the player's
    FrontView drawn_;
    bool drawn_below_ = false;
    bool dragging_ = false;  // a button went down on the timeline and is held
    WindowOutcome outcome_;
    std::FILE* shown_frames_ = nullptr;  // a test's record of every frame shown
};

void Player::run() {
    for (;;) {
        while (const std::optional<SDL_Event> event = window_.next_event()) take_event(*event);
        const std::int64_t now = monotonic_ns();
        const std::uint64_t frame = transport_->tick(now);
        if (frame != 0 && frame != cursor_->frame()) show(frame);
        if (transport_->at_last_frame()) outcome_.played_to_end = true;
        if (transport_->ended()) return;
        const FrontView view = front_->view(now);
        window_.set_title(view.title);
        if (frame != 0 && (drawn_ != view || drawn_below_ != window_.bar_below())) compose();
        if (frame != 0 && !window_.shows(composed_)) present();
        // Awake when the front's view changes of itself too: the bar, the
        // message or the hint leaving.
        const std::int64_t later = monotonic_ns();
        std::int64_t nap = transport_->nap_ns(later);
        if (const std::optional<std::int64_t> change = front_->next_change_ns(later))
            nap = std::min(nap, std::max<std::int64_t>(*change - later, 0));
        sleep_ns(nap);
    }
}

void Player::show(std::uint64_t frame) {
    cursor_->go_to(frame);
    outcome_.furthest_frame = std::max(outcome_.furthest_frame, frame);
    compose();
    present();
    if (shown_frames_) {
        std::fprintf(shown_frames_, "%llu\n", static_cast<unsigned long long>(frame));
        std::fflush(shown_frames_);
    }
}

void Player::compose() {
    const Surface& picture = cursor_->picture();
    std::copy(picture.data(), picture.data() + screen_pixels, composed_.row(0));
    composed_version_ = picture.version();
    drawn_ = front_->view(monotonic_ns());
    drawn_below_ = window_.bar_below();
    if (drawn_.bar && drawn_below_) {
        draw_bar(bar_strip_, drawn_);
        draw_hover_label(composed_, drawn_, screen_height);
        bar_strip_.touch();
    } else if (drawn_.bar) {
        draw_osd(composed_, drawn_);
    }
    if (drawn_.hint) draw_hint(composed_);
    draw_message(composed_, drawn_);
    if (drawn_.help) draw_help(composed_);
    composed_.touch();
}

void Player::present() { window_.show(composed_, drawn_.bar && drawn_below_ ? &bar_strip_ : nullptr); }

// The pointer's point on the bar's timeline: on the bar below the picture
// where the window has room for it, else over the picture's bottom rows.
std::optional<PicturePoint> Player::timeline_point(int x, int y) const {
    const std::optional<PicturePoint> point = window_.bar_below() ? window_.bar_point(x, y) : window_.picture_point(x, y);
    if (point && on_timeline(point->x, point->y)) return point;
    return std::nullopt;
}

bool Player::on_bar(int x, int y) const {
    if (window_.bar_below()) return window_.bar_point(x, y).has_value();
    const std::optional<PicturePoint> point = window_.picture_point(x, y);
    return point && point->y >= screen_height - osd_height;
}

void Player::take_event(const SDL_Event& event) {
    const std::int64_t now = monotonic_ns();
    switch (event.type) {
        case SDL_KEYDOWN: take_key(event.key); break;
        case SDL_TEXTINPUT: take_text(event.text.text); break;
        case SDL_MOUSEMOTION: take_motion(event.motion); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: take_button(event.button); break;
        case SDL_MOUSEWHEEL:
            front_->wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y, now);
            carry_out({});
            break;
        default: break;
    }
}

// A move shows the bar; on the timeline it shows the time and the play
// under the pointer, and with a button held from there it seeks.
void Player::take_motion(const SDL_MouseMotionEvent& motion) {
    const std::int64_t now = monotonic_ns();
    front_->pointer_moved(now);
    const std::optional<PicturePoint> line = timeline_point(motion.x, motion.y);
    front_->hover(line ? std::optional<std::int64_t>(timeline_along(line->x)) : std::nullopt, timeline_span, now);
    if (dragging_ && (motion.state & SDL_BUTTON_LMASK) != 0) {
        // Anywhere over the picture or the bar the drag follows the
        // pointer's column; off both it holds where it was.
        std::optional<PicturePoint> point = window_.picture_point(motion.x, motion.y);
        if (!point) point = window_.bar_point(motion.x, motion.y);
        if (point) front_->seek_timeline(timeline_along(point->x), timeline_span, now);
    }
    carry_out({});
}

void Player::take_button(const SDL_MouseButtonEvent& button) {
    if (button.button != SDL_BUTTON_LEFT) return;
    if (button.type == SDL_MOUSEBUTTONUP) {
        dragging_ = false;
        return;
    }
    const std::int64_t now = monotonic_ns();
    if (front_->click_anywhere(now)) return carry_out({});
    if (const std::optional<PicturePoint> line = timeline_point(button.x, button.y)) {
        dragging_ = true;
        front_->seek_timeline(timeline_along(line->x), timeline_span, now);
        return carry_out({});
    }
    // The rest of the bar, while it shows, is no part of the picture.
    if (drawn_.bar && on_bar(button.x, button.y)) return;
    carry_out(front_->click_picture(button.clicks, now));
}

void Player::take_key(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    FrontKey press;
    press.control = control_for(key.sym, key.mod);
    if (!press.control) press.demo_key = key_for_press(key.sym, key.mod);
    press.modifier_alone = !ends_pause(key.sym);
    press.repeat = event.repeat != 0;
    const FrontAnswer answer = front_->press(press, monotonic_ns());
    // A key's typed text comes right after its own press: what the player
    // took whole types nothing more.
    swallow_text_ = answer.taken;
    carry_out(answer);
}

void Player::take_text(const char* text) {
    if (swallow_text_) {
        swallow_text_ = false;
        return;
    }
    const std::int64_t now = monotonic_ns();
    if (const std::optional<ControlCall> call = control_for_text(text); call && !transport_->holding()) {
        FrontKey press;
        press.control = call;
        carry_out(front_->press(press, now));
        return;
    }
    for (std::string& typed : keys_for_text(text)) {
        FrontKey press;
        press.demo_key = std::move(typed);
        carry_out(front_->press(press, now));
    }
}

// What the front asked of the window, then the frame and what goes over it.
void Player::carry_out(FrontAnswer answer) {
    switch (answer.action) {
        case DoorAction::toggle_fullscreen:
        case DoorAction::leave_fullscreen: window_.toggle_fullscreen(); break;
        case DoorAction::quit: throw ProgramExit{0};
        case DoorAction::save_picture: save_picture(); break;
        case DoorAction::toggle_inspector:
        case DoorAction::picture_in_picture:
        case DoorAction::none: break;
    }
    if (window_.fit() != front_->fit()) window_.toggle_fit();
    front_->set_fullscreen(window_.fullscreen());
    const std::uint64_t frame = transport_->frame();
    if (frame != 0 && frame != cursor_->frame()) {
        show(frame);
    } else if (frame != 0 && (drawn_ != front_->view(monotonic_ns()) || drawn_below_ != window_.bar_below())) {
        compose();
    }
}

// The picture as the demo drew it, without the bar.
void Player::save_picture() {
    try {
        front_->say("saved " + save_screenshot(cursor_->picture()), monotonic_ns());
    } catch (const std::exception& error) {
        front_->say(error.what(), monotonic_ns());
    }
}

}  // namespace

std::unique_ptr<WindowPlayer> make_window_player(const WindowSettings& settings) {
    return std::make_unique<Player>(settings);
}

}  // namespace vga
