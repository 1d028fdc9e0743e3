// The player's front: what a door shows around the picture, the same for the
// window and the page. A door turns its events into the door-neutral input
// below (a key in the table's terms, a click or a tap on the picture, a
// point of the timeline, the wheel, the pointer, the room's size) and draws
// the answer (FrontView): where the picture goes, the bar and its words, the
// hint, the help, the title, the pointer's label, and until when each stays.
// The rules of the player's state are the transport's; the front only adds
// what a viewer sees of them and for how long.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player/controls.hpp"
#include "player/picture_fit.hpp"
#include "player/transport.hpp"

namespace vga {

// What a door carries out itself when the front asks it to.
enum class DoorAction : std::uint8_t {
    none,
    toggle_fullscreen,
    leave_fullscreen,
    quit,
    save_picture,
    toggle_inspector,
    picture_in_picture,
};

// A key press as a door names it in the table's terms.
struct FrontKey {
    std::optional<ControlCall> control;   // what the table makes of it in this door
    std::optional<std::string> demo_key;  // the demo's key it types, when it is no control
    bool modifier_alone = false;          // Shift, Ctrl, a lock key: it ends nothing
    bool repeat = false;                  // the key is held down
};

struct FrontAnswer {
    bool taken = false;  // the key or click was the player's: the door's own use of it is not wanted
    DoorAction action = DoorAction::none;
};

// The pointer's label over the timeline: the frame under it, its time and
// the scene play it belongs to.
struct HoverLabel {
    std::uint64_t frame = 0;
    std::string time;   // "1:23.45"
    std::string play;   // "squares"; empty before the first play
    std::string words;  // "1:23.45  squares"
    double share = 0;   // where the frame lies along the timeline, 0 to 1
    bool operator==(const HoverLabel&) const = default;
};

// A scene play's mark on the timeline and its entry in the list of plays:
// where its first frame lies and how long it plays.
struct TickMark {
    std::string name;
    std::uint64_t frame = 0;
    std::string time;    // its first frame's: where the list's entry or PageDown lands
    double share = 0;    // along the timeline, 0 to 1
    std::string length;  // "0:17.11", as --list-scenes writes it; of the play showing, as far as it came
    bool operator==(const TickMark&) const = default;
};

struct FrontView {
    PictureArea picture{0, 0, 0, 0};  // in the room's pixels
    bool whole = false;               // every picture pixel a square of whole room pixels
    bool fitted = true;               // the fit asked for (z)
    bool bar = false;                 // the bar shows
    std::string left;                 // the scene play, or the hint while it shows
    std::string scene;                // the play the frame belongs to
    std::string time;                 // "1:23.45 / 2:26.82"
    std::string frame_words;          // "frame 5012"
    std::string speed;                // "2×"
    std::string right;                // "paused  2×  frame 5012"
    std::string message;              // "saved NAME", for a moment, in a box of its own
    bool hint = false;                // "Press ? for the keys", where the bar would be
    bool help = false;                // the keys over the picture
    bool theatre = false;             // the page's wider layout (t)
    std::string tap_seek;             // "+5 s" or "−5 s" for a moment after a double tap's seek
    int tap_seek_third = 0;           // the third of the picture tapped: 0 left, 2 right
    std::string title;                // "vgademo — squares"
    std::optional<HoverLabel> hover;
    double position = 0;              // where the frame showing lies along the timeline, 0 to 1
    std::vector<TickMark> ticks;      // the plays that begin within the range
    std::string link;                 // the query of a link to this frame of this path
    bool operator==(const FrontView&) const = default;
};

class Front {
public:
    static constexpr std::int64_t bar_shown_ns = 2'000'000'000;
    static constexpr std::int64_t message_shown_ns = 2'000'000'000;
    static constexpr std::int64_t hint_shown_ns = 3'000'000'000;
    // Two taps this close on the same third of the picture are a double tap.
    static constexpr std::int64_t double_tap_ns = 350'000'000;
    static constexpr std::int64_t lifted_label_ns = 1'000'000'000;
    static constexpr std::int64_t tap_seek_shown_ns = 700'000'000;
    static constexpr std::string_view hint_words = "Press ? for the keys";

    // The front of `transport` over `path`, shown from `now_ns` (the hint
    // starts then).
    Front(Transport& transport, const PathPlayer& path, std::int64_t now_ns);

    // A key press; the order is the help (any key closes it), the hold (any
    // key but a modifier ends it), a control, the demo. Any key but a
    // modifier shows the bar for a while and ends the hint.
    FrontAnswer press(const FrontKey& key, std::int64_t now_ns);
    // A control of a button or a slider (not a key).
    FrontAnswer control(ControlCall call, std::int64_t now_ns);
    // A click anywhere while the help shows closes it and does nothing else.
    bool click_anywhere(std::int64_t now_ns);
    // A click on the picture pauses; the second of a double click takes that
    // back and switches fullscreen, as video sites do. `clicks` counts the
    // clicks of the series (1, 2, ...).
    FrontAnswer click_picture(int clicks, std::int64_t now_ns);
    // A finger's tap on third 0, 1 or 2 of the picture (left to right): it
    // shows the bar; a double tap on the left or right third goes 5 s back
    // or ahead, and says so over that third for a moment.
    void tap(int third, std::int64_t now_ns);
    // The wheel: away from the viewer seeks 5 s ahead, towards 5 s back.
    void wheel(int away, std::int64_t now_ns);
    // The pointer moved: the bar shows for a while.
    void pointer_moved(std::int64_t now_ns);
    // The pointer is on the timeline at `along` of its `span` (in any unit),
    // or left it (empty).
    void hover(std::optional<std::int64_t> along, std::int64_t span, std::int64_t now_ns);
    // A finger left the timeline: its label stays a moment longer.
    void lift(std::int64_t now_ns) { hover_until_ = now_ns + lifted_label_ns; }
    // A click or a drag on the timeline at `along` of its `span`.
    void seek_timeline(std::int64_t along, std::int64_t span, std::int64_t now_ns);
    // The frame that a point of the timeline stands for, within the range.
    std::uint64_t frame_at(std::int64_t along, std::int64_t span) const;
    // The viewer is on the bar (its focus or the pointer): it stays.
    void hold_bar(bool held) { bar_held_ = held; }
    // A message for a moment in the bar and the title ("saved NAME").
    void say(std::string message, std::int64_t now_ns);
    // The room the picture goes in, in the door's pixels.
    void room(PixelSize size) { room_ = size; }
    // Whether the door shows the whole screen (Esc leaves it then).
    void set_fullscreen(bool fullscreen);
    // The picture moved under the pointer: what it hovered is no longer
    // under it until it moves.
    void forget_hover() { hover_along_.reset(); }

    // What to show at `now_ns`.
    FrontView view(std::int64_t now_ns) const;
    // The first moment after `now_ns` at which the view changes of itself
    // (the bar, the message or the hint leaving), or empty.
    std::optional<std::int64_t> next_change_ns(std::int64_t now_ns) const;

    bool help_open() const { return help_; }
    bool fullscreen() const { return fullscreen_; }
    Fit fit() const { return fit_; }

private:
    FrontAnswer carry_out(ControlCall call, std::int64_t now_ns);
    void show_bar(std::int64_t now_ns) { bar_until_ = std::max(bar_until_, now_ns + bar_shown_ns); }
    std::string link(const BarState& bar) const;

    Transport& transport_;
    const PathPlayer& path_;
    std::int64_t bar_until_;
    std::int64_t message_until_;
    std::int64_t hint_until_;
    std::string message_;
    bool help_ = false;
    bool bar_held_ = false;
    bool fullscreen_ = false;
    bool theatre_ = false;
    Fit fit_ = Fit::fitted;
    PixelSize room_{640, 480};
    std::optional<std::int64_t> hover_along_;  // the pointer on the timeline
    std::int64_t hover_span_ = 1;
    std::optional<std::int64_t> hover_until_;  // a lifted finger's label, until then
    struct Tap {
        int third;
        std::int64_t at_ns;
    };
    std::optional<Tap> last_tap_;
    std::optional<Tap> tap_seek_;  // the last double tap's seek, said until tap_seek_shown_ns after it
};

// The title a door's window or tab has: "vgademo — saved NAME", "vgademo —
// paused", "vgademo — squares", or "vgademo" alone, in that order.
std::string player_title(const std::string& scene, bool paused, const std::string& message);

}  // namespace vga
