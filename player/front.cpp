/*
 * Turns a viewer's input into calls on the transport and into a few deadlines, and works out from
 * both what to show at a given moment. Keys, buttons, the wheel and double taps end in
 * `carry_out`, which offers a control to the transport first and otherwise changes the front's own
 * state or names an action for the door. No clock runs here: the door passes the moment in, `view`
 * compares it with the stored deadlines, and `next_change_ns` says when to ask again. Fullscreen
 * is only asked for; the door reports it back through `set_fullscreen`.
 */
#include "player/front.hpp"

#include <limits>
#include <utility>

#include "display/keyboard.hpp"
#include "display/cp437.hpp"
#include "display/timeline.hpp"

namespace vga {

namespace {

// Earlier than any moment a door passes, so a deadline set to it has already gone by and needs no
// flag of its own.
constexpr std::int64_t never = std::numeric_limits<std::int64_t>::min();

// The controls a door carries out whatever holds the player: they touch
// nothing of the demo.
bool beside_the_demo(Control control) {
    // Escape and quit are not among them: during a hold either one only ends the hold.
    return control == Control::toggle_fullscreen || control == Control::toggle_fit ||
           control == Control::toggle_help || control == Control::toggle_inspector ||
           control == Control::toggle_theatre || control == Control::picture_in_picture ||
           control == Control::save_picture;
}

// A key as the address names it (the form --press takes): its character
// as UTF-8 or its name; empty for a key that has no such form (Enter, Esc
// and the Ctrl letters, which change nothing the demo draws).
std::optional<std::string> key_text(const std::string& key) {
    if (const std::optional<std::string_view> name = extended_key_name(key)) return std::string(*name);
    // What has no name must be a single byte. It is turned into its code point, and kept only if
    // that point leads back to a byte.
    if (key.size() != 1) return std::nullopt;
    const char32_t point = cp437_code_points[static_cast<unsigned char>(key[0])];
    if (!cp437_byte(point)) return std::nullopt;
    std::string text;
    append_utf8(text, point);
    return text;
}

// Percent-escapes all but the letters, digits and "-._~@:" of a query value.
std::string query_value(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= 'a' && byte <= 'z') || std::string_view("-._~@:").find(c) != std::string_view::npos;
        if (plain) {
            escaped += c;
        } else {
            // Bytes are escaped one by one, so a space becomes %20 and a two-byte UTF-8 character
            // such as é becomes %C3%A9.
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 15];
        }
    }
    return escaped;
}

// Where frame `frame` lies along the timeline of the range, 0 to 1.
double share_of(const BarState& bar, std::uint64_t frame) {
    const std::uint64_t last = std::max(bar.last_frame, bar.first_frame);
    // A range of one frame would divide by zero below.
    if (last == bar.first_frame) return 0;
    // In the range 100 to 300, frame 150 gives 50 / 200 = 0.25; a frame outside the range lies at
    // the nearer end.
    const std::uint64_t at = std::clamp(frame, bar.first_frame, last);
    return static_cast<double>(at - bar.first_frame) / static_cast<double>(last - bar.first_frame);
}

}  // namespace

std::string player_title(const std::string& scene, bool paused, const std::string& message) {
    if (!message.empty()) return "vgademo — " + message;
    if (paused) return "vgademo — paused";
    if (scene.empty()) return "vgademo";
    return "vgademo — " + scene;
}

Front::Front(Transport& transport, const PathPlayer& path, std::int64_t now_ns)
    : transport_(transport),
      path_(path),
      bar_until_(never),
      message_until_(never),
      hint_until_(now_ns + hint_shown_ns) {}

FrontAnswer Front::press(const FrontKey& key, std::int64_t now_ns) {
    if (help_) {
        // Any key closes the help and does nothing else.
        if (key.modifier_alone) return {};
        help_ = false;
        return {true, DoorAction::none};
    }
    // Stands after the help and before the hold: the key that closes the help leaves the bar
    // alone, while the key that ends a hold shows it.
    if (!key.modifier_alone) {
        hint_until_ = never;  // the keys are found
        show_bar(now_ns);
    }
    const bool beside = key.control && beside_the_demo(key.control->control);
    if (transport_.holding() && !beside) {
        // Like a PC, the key that ends the pause goes nowhere else.
        if (key.modifier_alone) return {};
        transport_.end_hold(now_ns);
        return {true, DoorAction::none};
    }
    if (key.control) {
        // Still answered as taken, so that the door makes no use of its own of the repeats.
        if (key.repeat && !repeats(key.control->control)) return {true, DoorAction::none};
        return carry_out(*key.control, now_ns);
    }
    if (key.demo_key) {
        transport_.type(*key.demo_key);
        return {true, DoorAction::none};
    }
    // Neither a control nor a key of the demo: the door may use it as it likes.
    return {};
}

FrontAnswer Front::control(ControlCall call, std::int64_t now_ns) { return carry_out(call, now_ns); }

FrontAnswer Front::carry_out(ControlCall call, std::int64_t now_ns) {
    if (shows_position(call.control)) show_bar(now_ns);
    // What the transport takes is done here; the cases below are for the controls it turns down.
    if (transport_.apply(call, now_ns)) return {true, DoorAction::none};
    switch (call.control) {
        case Control::toggle_help:
            help_ = !help_;
            hint_until_ = never;
            return {true, DoorAction::none};
        case Control::toggle_fit:
            // A change of layout moves the timeline or the picture under the pointer, so the
            // hovered point is dropped here and in the cases like it.
            fit_ = fit_ == Fit::fitted ? Fit::whole : Fit::fitted;
            hover_along_.reset();
            return {true, DoorAction::none};
        case Control::toggle_fullscreen: hover_along_.reset(); return {true, DoorAction::toggle_fullscreen};
        case Control::escape:
            // `fullscreen_` is not changed here: it follows what the door reports, so it stays
            // right if the door does not switch.
            if (fullscreen_) {
                hover_along_.reset();
                return {true, DoorAction::leave_fullscreen};
            }
            return {true, DoorAction::quit};
        case Control::quit: return {true, DoorAction::quit};
        case Control::save_picture: return {true, DoorAction::save_picture};
        case Control::toggle_inspector: return {true, DoorAction::toggle_inspector};
        case Control::toggle_theatre:
            theatre_ = !theatre_;
            hover_along_.reset();
            return {true, DoorAction::none};
        case Control::picture_in_picture: return {true, DoorAction::picture_in_picture};
        default: return {true, DoorAction::none};
    }
}

bool Front::click_anywhere(std::int64_t) {
    // False leaves the click to the door, which can then treat it as one on the picture or the
    // bar.
    if (!help_) return false;
    help_ = false;
    return true;
}

FrontAnswer Front::click_picture(int clicks, std::int64_t now_ns) {
    transport_.apply({Control::toggle_pause}, now_ns);
    // Each click has toggled the pause above, so the second undoes the first. A series of four
    // switches fullscreen at clicks 2 and 4; clicks 1 and 3 only toggle the pause.
    if (clicks < 2 || clicks % 2 != 0) return {true, DoorAction::none};
    hover_along_.reset();
    return {true, DoorAction::toggle_fullscreen};
}

void Front::tap(int third, std::int64_t now_ns) {
    show_bar(now_ns);
    // Taps on the right third at 0 and 300 ms make a pair; at 0 and 350 ms they do not, and the
    // later one begins a new pair.
    const bool twice = last_tap_ && last_tap_->third == third && now_ns - last_tap_->at_ns < double_tap_ns;
    if (!twice) {
        last_tap_ = Tap{third, now_ns};
        return;
    }
    // Forgotten once paired, so a third quick tap starts over instead of seeking again. In the
    // middle third a pair does nothing more.
    last_tap_.reset();
    if (third == 1) return;
    carry_out({third == 0 ? Control::back_5s : Control::ahead_5s}, now_ns);
    tap_seek_ = Tap{third, now_ns};
}

void Front::wheel(int away, std::int64_t now_ns) {
    // Only the sign counts: a large turn in one event is still one step of 5 s, and 0 does
    // nothing.
    if (away > 0) carry_out({Control::ahead_5s}, now_ns);
    if (away < 0) carry_out({Control::back_5s}, now_ns);
}

void Front::pointer_moved(std::int64_t now_ns) { show_bar(now_ns); }

void Front::hover(std::optional<std::int64_t> along, std::int64_t span, std::int64_t now_ns) {
    show_bar(now_ns);
    hover_along_ = along;
    hover_span_ = std::max<std::int64_t>(span, 1);
    // The pointer is back, so the deadline that `lift` set for an earlier label no longer holds.
    hover_until_.reset();
}

std::uint64_t Front::frame_at(std::int64_t along, std::int64_t span) const {
    const BarState bar = transport_.bar();
    const std::uint64_t last = std::max(bar.last_frame, bar.first_frame);
    span = std::max<std::int64_t>(span, 1);
    // A drag may run past either end of the line; it then stands for the first or the last frame.
    const auto at = static_cast<std::uint64_t>(std::clamp<std::int64_t>(along, 0, span));
    // The nearest frame, the range's frames spread evenly along the line.
    const std::uint64_t frames = last - bar.first_frame;
    const auto whole = static_cast<std::uint64_t>(span);
    // Adding half the divisor rounds to the nearest frame, halves upwards: with frames 100 to 110
    // and a span of 4, point 1 gives (2 * 1 * 10 + 4) / 8 = 3, so frame 103. The far end gives
    // exactly the last frame.
    return bar.first_frame + (2 * at * frames + whole) / (2 * whole);
}

void Front::seek_timeline(std::int64_t along, std::int64_t span, std::int64_t now_ns) {
    show_bar(now_ns);
    // The point is also kept as hovered, so the label follows a drag without a separate call of
    // `hover`.
    hover_along_ = along;
    hover_span_ = std::max<std::int64_t>(span, 1);
    hover_until_.reset();
    transport_.apply({Control::seek_frame, static_cast<double>(frame_at(along, span))}, now_ns);
}

void Front::say(std::string message, std::int64_t now_ns) {
    message_ = std::move(message);
    message_until_ = now_ns + message_shown_ns;
}

void Front::set_fullscreen(bool fullscreen) {
    // Only a real change drops the label; a door may report the same state again without losing
    // it.
    if (fullscreen != fullscreen_) hover_along_.reset();
    fullscreen_ = fullscreen;
}

// Builds the query from the path's key presses, the range, the loop and the frame showing. Bounds
// at their defaults are left out, and so is a press without a text form. The speed is not part of
// it.
std::string Front::link(const BarState& bar) const {
    std::string query;
    const auto add = [&query](std::string_view name, const std::string& value) {
        query += (query.empty() ? "" : "&") + std::string(name) + '=' + query_value(value);
    };
    for (const ScheduledKey& press : path_.presses())
        if (const std::optional<std::string> key = key_text(press.key)) add("press", *key + '@' + exact_seconds_text(press.at_ns));
    const TransportSettings& settings = transport_.settings();
    if (settings.from_ns != 0) add("from", exact_seconds_text(settings.from_ns));
    if (settings.to_ns != std::numeric_limits<std::uint64_t>::max()) add("to", exact_seconds_text(settings.to_ns));
    if (bar.loop) add("loop", "1");
    add("t", link_moment(bar.frame));
    return query;
}

// Works everything out anew from the transport's bar and the stored deadlines and changes nothing,
// so it can be called at any time and as often as a door likes.
FrontView Front::view(std::int64_t now_ns) const {
    const BarState bar = transport_.bar();
    FrontView view;
    view.picture = picture_area(room_, fit_);
    view.whole = whole_factor(view.picture);
    view.fitted = fit_ == Fit::fitted;
    view.bar = bar.paused || bar.ended || bar_held_ || now_ns < bar_until_;
    if (now_ns < message_until_) view.message = message_;
    view.scene = bar.scene;
    view.left = bar.scene;
    view.time = bar.time_text();
    view.frame_words = "frame " + std::to_string(bar.frame);
    view.speed = bar.speed_text();
    // Built from the back: the speed goes before the frame unless it is 1, and "paused" before
    // both.
    view.right = view.frame_words;
    if (bar.speed != 1.0L) view.right = view.speed + "  " + view.right;
    if (bar.paused) view.right = "paused  " + view.right;
    view.help = help_;
    view.theatre = theatre_;
    if (tap_seek_ && now_ns < tap_seek_->at_ns + tap_seek_shown_ns) {
        view.tap_seek = tap_seek_->third == 0 ? "\u22125 s" : "+5 s";
        view.tap_seek_third = tap_seek_->third;
    }
    // The hint goes in the bar while it shows, or where the bar would be.
    const bool hint = now_ns < hint_until_ && !help_;
    // Only `left` gives way to the hint; `scene` and the title keep the play's name.
    if (hint && view.bar) view.left = std::string(hint_words);
    view.hint = hint && !view.bar;
    view.title = player_title(bar.scene, bar.paused, view.message);
    view.position = share_of(bar, bar.frame);
    // Plays that begin outside the range get no mark, as `share_of` would pile them up at its
    // ends.
    for (const PlayTick& tick : bar.ticks)
        if (tick.frame >= bar.first_frame && tick.frame <= std::max(bar.last_frame, bar.first_frame))
            view.ticks.push_back({tick.name, tick.frame, frame_time_text(tick.frame), share_of(bar, tick.frame),
                                  length_text(tick.end_ns - tick.start_ns)});
    if (hover_along_ && view.bar && !(hover_until_ && now_ns >= *hover_until_)) {
        HoverLabel label;
        label.frame = frame_at(*hover_along_, hover_span_);
        label.time = frame_time_text(label.frame);
        // The last play that began at or before the frame wins, which needs the ticks in order of
        // their frames. All ticks count here, so a play that began before the range is still
        // named.
        for (const PlayTick& tick : bar.ticks)
            if (tick.frame <= label.frame) label.play = tick.name;
        label.words = label.play.empty() ? label.time : label.time + "  " + label.play;
        label.share = share_of(bar, label.frame);
        view.hover = std::move(label);
    }
    if (bar.frame != 0) view.link = link(bar);
    return view;
}

std::optional<std::int64_t> Front::next_change_ns(std::int64_t now_ns) const {
    std::optional<std::int64_t> next;
    const std::int64_t tap_seek_until = tap_seek_ ? tap_seek_->at_ns + tap_seek_shown_ns : never;
    // Takes the earliest deadline still ahead: at 1 s, with the bar until 2 s and the hint until 3
    // s, that is 2 s. Deadlines gone by, and `never`, fail the first test. The view may look the
    // same at that moment, for instance when the bar is held.
    for (const std::int64_t until :
         {bar_until_, message_until_, hint_until_, hover_until_.value_or(never), tap_seek_until})
        if (until > now_ns && (!next || until < *next)) next = until;
    return next;
}

}  // namespace vga
