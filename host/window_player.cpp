#include "host/window_player.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "host/screenshot.hpp"
#include "host/window_controls.hpp"
#include "host/window_help.hpp"
#include "host/window_keys.hpp"
#include "host/window_osd.hpp"
#include "host/window_platform.hpp"
#include "numeric/fatal.hpp"
#include "player/frame_cursor.hpp"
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

constexpr std::int64_t osd_shown_ns = 2'000'000'000;
constexpr std::int64_t message_shown_ns = 2'000'000'000;
constexpr std::int64_t hint_shown_ns = 3'000'000'000;

// What the window draws over the frame's picture.
struct Overlays {
    bool bar = false;
    bool below = false;  // the bar goes below the picture, where the window has room for it
    OsdExtras extras;
    bool hint = false;
    bool help = false;
    bool any() const { return bar || hint || help; }
    bool operator==(const Overlays&) const = default;
};

TransportSettings transport_settings(const WindowSettings& settings, std::int64_t refresh_ns) {
    TransportSettings transport;
    transport.speed = settings.speed;
    transport.loop = settings.loop;
    transport.from_ns = settings.range.from_ns;
    transport.to_ns = settings.range.to_ns;
    transport.refresh_ns = refresh_ns;
    return transport;
}

// The window's door to the transport: SDL's events become controls and the
// demo's keys, and the frame the transport says is drawn and shown with the
// bar over it.
class Player final : public WindowPlayer {
public:
    explicit Player(const WindowSettings& settings) : settings_(settings), window_(settings) {}

    WindowOutcome play(PathPlayer& path) override {
        cursor_.emplace(path.frames());
        if (const char* hook = std::getenv("VGADEMO_SHOWN_FRAMES"); hook && *hook)
            shown_frames_ = std::fopen(hook, "w");
        try {
            window_.open();
            transport_.emplace(path, transport_settings(settings_, window_.refresh_ns()));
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
    void take_wheel(const SDL_MouseWheelEvent& wheel);
    void seek_to_line(int x);
    std::optional<PicturePoint> timeline_point(int x, int y) const;
    bool on_bar(int x, int y) const;
    void present();
    void control(ControlCall call);
    void show(std::uint64_t frame);
    void compose();
    void save_picture();
    void retitle();
    Overlays overlays(std::int64_t now) const;

    WindowSettings settings_;
    HostWindow window_;
    std::optional<Transport> transport_;
    std::optional<FrameCursor> cursor_;
    Surface composed_;                    // the frame with the bar, the window's alone
    Surface bar_strip_;                   // the bar in its last rows, when it goes below the picture
    std::uint64_t composed_version_ = 0;  // the version of the frame's picture in composed_
    bool swallow_text_ = false;           // the typed text of a key that was the window's
    std::int64_t osd_until_ns_ = std::numeric_limits<std::int64_t>::min();
    Overlays drawn_;
    std::int64_t message_until_ns_ = std::numeric_limits<std::int64_t>::min();
    std::int64_t hint_until_ns_ = std::numeric_limits<std::int64_t>::min();
    bool help_open_ = false;
    std::optional<int> hover_x_;  // the pointer's picture column while it is on the timeline
    bool dragging_ = false;       // a button went down on the timeline and is held
    TitleState title_;
    WindowOutcome outcome_;
    std::FILE* shown_frames_ = nullptr;  // a test's record of every frame shown
};

Overlays Player::overlays(std::int64_t now) const {
    Overlays overlays;
    overlays.bar = transport_->paused() || now < osd_until_ns_;
    overlays.below = overlays.bar && window_.bar_below();
    overlays.help = help_open_;
    if (overlays.bar) {
        if (now < message_until_ns_) overlays.extras.message = title_.message;
        overlays.extras.hover_x = hover_x_;
    }
    // The hint goes in the bar while it shows, or where the bar would be.
    const bool hint = now < hint_until_ns_ && !help_open_;
    if (hint && overlays.bar && overlays.extras.message.empty()) overlays.extras.message = hint_words;
    overlays.hint = hint && !overlays.bar;
    return overlays;
}

void Player::run() {
    hint_until_ns_ = monotonic_ns() + hint_shown_ns;
    retitle();
    for (;;) {
        while (const std::optional<SDL_Event> event = window_.next_event()) take_event(*event);
        const std::int64_t now = monotonic_ns();
        const std::uint64_t frame = transport_->tick(now);
        if (frame != 0 && frame != cursor_->frame()) show(frame);
        if (transport_->at_last_frame()) outcome_.played_to_end = true;
        if (transport_->ended()) return;
        if (!title_.message.empty() && now >= message_until_ns_) {
            title_.message.clear();
            retitle();
        }
        if (title_.paused != transport_->paused()) {
            title_.paused = transport_->paused();
            retitle();
        }
        if (frame != 0 && drawn_ != overlays(now)) compose();
        if (frame != 0 && !window_.shows(composed_)) present();
        sleep_ns(transport_->nap_ns(monotonic_ns()));
    }
}

void Player::show(std::uint64_t frame) {
    cursor_->go_to(frame);
    outcome_.furthest_frame = std::max(outcome_.furthest_frame, frame);
    const std::string scene = transport_->bar().scene;
    if (scene != title_.scene) {
        title_.scene = scene;
        retitle();
    }
    if (cursor_->picture().version() != composed_version_ || overlays(monotonic_ns()).any()) compose();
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
    drawn_ = overlays(monotonic_ns());
    if (drawn_.bar && drawn_.below) {
        draw_bar(bar_strip_, transport_->bar(), drawn_.extras);
        draw_hover_label(composed_, transport_->bar(), drawn_.extras, screen_height);
        bar_strip_.touch();
    } else if (drawn_.bar) {
        draw_osd(composed_, transport_->bar(), drawn_.extras);
    }
    if (drawn_.hint) draw_hint(composed_);
    if (drawn_.help) draw_help(composed_);
    composed_.touch();
}

void Player::present() { window_.show(composed_, drawn_.bar && drawn_.below ? &bar_strip_ : nullptr); }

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
    switch (event.type) {
        case SDL_KEYDOWN: take_key(event.key); break;
        case SDL_TEXTINPUT: take_text(event.text.text); break;
        case SDL_MOUSEMOTION: take_motion(event.motion); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: take_button(event.button); break;
        case SDL_MOUSEWHEEL: take_wheel(event.wheel); break;
        default: break;
    }
}

// A move shows the bar; on the timeline it shows the time and the play
// under the pointer, and with a button held from there it seeks.
void Player::take_motion(const SDL_MouseMotionEvent& motion) {
    const std::int64_t now = monotonic_ns();
    osd_until_ns_ = now + osd_shown_ns;
    hover_x_.reset();
    if (const std::optional<PicturePoint> line = timeline_point(motion.x, motion.y)) hover_x_ = line->x;
    if (dragging_ && (motion.state & SDL_BUTTON_LMASK) != 0) {
        // Anywhere over the picture or the bar the drag follows the
        // pointer's column; off both it holds where it was.
        std::optional<PicturePoint> point = window_.picture_point(motion.x, motion.y);
        if (!point) point = window_.bar_point(motion.x, motion.y);
        if (point) seek_to_line(point->x);
        return;
    }
    if (transport_->frame() != 0 && drawn_ != overlays(now)) compose();
}

void Player::take_button(const SDL_MouseButtonEvent& button) {
    if (button.button != SDL_BUTTON_LEFT) return;
    if (button.type == SDL_MOUSEBUTTONUP) {
        dragging_ = false;
        return;
    }
    if (help_open_) {
        help_open_ = false;
        if (transport_->frame() != 0) compose();
        return;
    }
    if (const std::optional<PicturePoint> line = timeline_point(button.x, button.y)) {
        dragging_ = true;
        osd_until_ns_ = monotonic_ns() + osd_shown_ns;
        hover_x_ = line->x;
        seek_to_line(line->x);
        return;
    }
    // The rest of the bar, while it shows, is no part of the picture.
    if (drawn_.bar && on_bar(button.x, button.y)) return;
    // A double click is two clicks: the second takes the first's pause
    // back, so that only fullscreen changes, as video sites do.
    control({Control::toggle_pause});
    if (button.clicks % 2 == 0) control({Control::toggle_fullscreen});
}

void Player::take_wheel(const SDL_MouseWheelEvent& wheel) {
    const int away = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if (away > 0) control({Control::ahead_5s});
    if (away < 0) control({Control::back_5s});
}

void Player::seek_to_line(int x) {
    control({Control::seek_frame, static_cast<double>(frame_at_line(transport_->bar(), x))});
}

void Player::take_key(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    swallow_text_ = false;  // a key's typed text comes right after its own press
    if (help_open_) {
        // Any key closes the help and does nothing else.
        if (ends_pause(key.sym)) {
            swallow_text_ = true;
            help_open_ = false;
            if (transport_->frame() != 0) compose();
        }
        return;
    }
    const std::optional<ControlCall> asked = control_for(key.sym, key.mod);
    const bool door_own = asked && (asked->control == Control::toggle_fullscreen ||
                                    asked->control == Control::save_picture);
    if (transport_->holding() && !door_own) {
        // Like a PC, the key that ends the pause goes nowhere else.
        if (ends_pause(key.sym)) {
            swallow_text_ = true;
            transport_->end_hold(monotonic_ns());
        }
        return;
    }
    if (asked) {
        swallow_text_ = true;
        if (!event.repeat || repeats(asked->control)) control(*asked);
        return;
    }
    if (std::optional<std::string> pressed = key_for_press(key.sym, key.mod)) transport_->type(std::move(*pressed));
}

void Player::take_text(const char* text) {
    if (swallow_text_) {
        swallow_text_ = false;
        return;
    }
    if (!transport_->holding()) {
        if (const std::optional<ControlCall> call = control_for_text(text)) {
            control(*call);
            return;
        }
    }
    for (std::string& typed : keys_for_text(text)) transport_->type(std::move(typed));
}

void Player::control(ControlCall call) {
    const std::int64_t now = monotonic_ns();
    if (shows_position(call.control)) osd_until_ns_ = now + osd_shown_ns;
    if (!transport_->apply(call, now)) {
        switch (call.control) {
            case Control::escape:
                if (window_.fullscreen()) {
                    window_.toggle_fullscreen();
                    hover_x_.reset();
                    break;
                }
                throw ProgramExit{0};
            case Control::quit: throw ProgramExit{0};
            case Control::save_picture: save_picture(); break;
            // The picture moves under the pointer: what it hovered is no
            // longer under it until it moves.
            case Control::toggle_fullscreen:
                window_.toggle_fullscreen();
                hover_x_.reset();
                break;
            case Control::toggle_fit:
                window_.toggle_fit();
                hover_x_.reset();
                break;
            case Control::toggle_help:
                help_open_ = !help_open_;
                hint_until_ns_ = std::numeric_limits<std::int64_t>::min();
                break;
            default: break;
        }
    }
    const std::uint64_t frame = transport_->frame();
    if (frame != 0 && frame != cursor_->frame()) {
        show(frame);
    } else if (frame != 0) {
        compose();
    }
}

// The picture as the demo drew it, without the bar.
void Player::save_picture() {
    try {
        title_.message = "saved " + save_screenshot(cursor_->picture());
    } catch (const std::exception& error) {
        title_.message = error.what();
    }
    message_until_ns_ = monotonic_ns() + message_shown_ns;
    osd_until_ns_ = message_until_ns_;  // the bar says it too, as the title is hidden in fullscreen
    retitle();
}

void Player::retitle() { window_.set_title(title_); }

}  // namespace

std::unique_ptr<WindowPlayer> make_window_player(const WindowSettings& settings) {
    return std::make_unique<Player>(settings);
}

}  // namespace vga
