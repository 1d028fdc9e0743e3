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
    void control(ControlCall call);
    void show(std::uint64_t frame);
    void compose();
    void save_picture();
    void retitle();
    bool osd_visible(std::int64_t now) const { return transport_->paused() || now < osd_until_ns_; }

    WindowSettings settings_;
    HostWindow window_;
    std::optional<Transport> transport_;
    std::optional<FrameCursor> cursor_;
    Surface composed_;                    // the frame with the bar, the window's alone
    std::uint64_t composed_version_ = 0;  // the version of the frame's picture in composed_
    bool swallow_text_ = false;           // the typed text of a key that was the window's
    std::int64_t osd_until_ns_ = std::numeric_limits<std::int64_t>::min();
    bool osd_drawn_ = false;
    std::int64_t message_until_ns_ = std::numeric_limits<std::int64_t>::min();
    TitleState title_;
    WindowOutcome outcome_;
    std::FILE* shown_frames_ = nullptr;  // a test's record of every frame shown
};

void Player::run() {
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
        if (frame != 0 && osd_drawn_ != osd_visible(now)) compose();
        if (frame != 0 && !window_.shows(composed_)) window_.show(composed_);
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
    if (osd_drawn_) draw_osd(composed_, transport_->bar());
    composed_.touch();
}

void Player::take_event(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) take_key(event.key);
    if (event.type == SDL_TEXTINPUT) take_text(event.text.text);
}

void Player::take_key(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    swallow_text_ = false;  // a key's typed text comes right after its own press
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
                    break;
                }
                throw ProgramExit{0};
            case Control::quit: throw ProgramExit{0};
            case Control::save_picture: save_picture(); break;
            case Control::toggle_fullscreen: window_.toggle_fullscreen(); break;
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
    retitle();
}

void Player::retitle() { window_.set_title(title_); }

}  // namespace

std::unique_ptr<WindowPlayer> make_window_player(const WindowSettings& settings) {
    return std::make_unique<Player>(settings);
}

}  // namespace vga
