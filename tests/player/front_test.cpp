// The player's front, the same for the window and the page: how long the
// bar, the hint, a message and the pointer's label stay, what the help and
// the hold take, what clicks, taps and the wheel do, the title, the speed's
// words, the link to the frame showing, the timeline's points and where the
// picture goes. Each case runs in both doors, their keys named through the
// one table of controls, on a clock the test turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "display/clock.hpp"
#include "display/keyboard.hpp"
#include "player/front.hpp"
#include "player/path_player.hpp"
#include "player/transport.hpp"
#include "demo/sequence.hpp"

namespace vga {

// GoogleTest prints a Door in its failure messages through this overload. It finds it by
// argument-dependent lookup, which searches Door's own namespace and ignores the unnamed one
// nested in it, so the function has to stand before the unnamed namespace opens.
void PrintTo(Door door, std::ostream* out) { *out << (door == Door::window ? "window" : "page"); }

namespace {

// Nanoseconds in a millisecond, signed, because the front's clock times are signed and a step's
// time is multiplied by it: 500 * ms is 500,000,000 ns.
constexpr std::int64_t ms = 1'000'000;
// Nanoseconds in a second, unsigned, for moments along the path such as a range's from_ns and
// to_ns. These are kept apart from the front's signed clock times.
constexpr std::uint64_t seconds = 1'000'000'000;
// When the front opens, on the test's clock; every case's times count from it.
constexpr std::int64_t opened_ns = 7'000 * ms;

// The demo's path without keys, produced to its end once for every case.
// A case's typed keys (none changes the path) leave it when the next case
// goes back to its start.
PathPlayer& demo_path() {
    // The path member is built before the constructor's body runs, so the body can wait on its
    // frames. Once the constructor returns, every frame up to the end is there, and a case may
    // seek as far as frame 8809 without waiting for it to be produced.
    struct Produced {
        PathPlayer path{run_demo, {}, changes_path};
        Produced() {
            while (!path.frames().end()) {
                // Asked on every turn of the loop, so that a failure in producing the frames
                // leaves the wait as an exception instead of being slept over.
                path.frames().rethrow_failure();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    };
    // A local static is built on the first call and lives until the program ends, so both doors
    // and the timeline test share one production. Should the constructor throw, the static does
    // not count as built, and the next call tries again.
    static Produced produced;
    return produced.path;
}

// One thing a viewer does, `at_ms` after the front opened.
struct Step {
    enum class Kind : std::uint8_t {
        key,       // pressed, `key` in the table's terms; `types` the demo's key when it is no control
        held,      // the same key again, held down
        modifier,  // Shift alone
        button,    // a control of the page's buttons and slider
        click,     // on the picture, the `n`th of a series
        anywhere,  // a click wherever it lands, before anything else takes it
        tap,       // a finger on third `n` of the picture
        wheel,     // `n` away from the viewer
        pointer,   // the pointer moved
        on_bar,    // the viewer is on the bar from now on
        hover,     // the pointer on the timeline at `n` of `span`
        lift,      // the finger left the timeline
        seek,      // a click on the timeline at `n` of `span`
        say,       // the door's message `text`
        fullscreen,
        room,  // the picture's room is `size`
    };
    // Decides which of the other fields take() reads; those it does not read keep their defaults.
    Kind kind;
    std::int64_t at_ms = 0;
    // This and the other text fields are views that own nothing, so what they point to has to
    // outlive the step. Literals do; a computed string needs a named variable that lives as long
    // as the cases.
    std::string_view key{};
    std::string_view types{};
    // Read for a button step alone. The default merely fills the field for the other kinds and
    // pauses nothing.
    ControlCall call{Control::toggle_pause};
    // Its meaning changes with the kind: the count of a click, the third of a tap (0 is the left,
    // 2 the right), the direction of the wheel, or the place along the timeline.
    std::int64_t n = 0;
    std::int64_t span = 0;
    PixelSize size{0, 0};
    std::string_view text{};
};

// Without `types` the key types its own name, which is right for "x". A key whose character
// differs from its name gives both: "Enter" types "\r".
Step key(std::int64_t at_ms, std::string_view name, std::string_view types = {}) {
    return {.kind = Step::Kind::key, .at_ms = at_ms, .key = name, .types = types};
}
// Carries no `types`, so a held key that is no control would type its name.
Step held(std::int64_t at_ms, std::string_view name) { return {.kind = Step::Kind::held, .at_ms = at_ms, .key = name}; }
Step modifier(std::int64_t at_ms) { return {.kind = Step::Kind::modifier, .at_ms = at_ms}; }
// Goes to the front as a control, not as a key, and the difference shows: the Right key ends the
// hint, while the button for 5 s ahead leaves it in the bar's words until 3,000 ms. `value`
// matters to set_speed, where it is a place on the ladder and not a factor: place 5 is 1.5× and
// place 8 is 8×.
Step button(std::int64_t at_ms, Control control, double value = 0) {
    return {.kind = Step::Kind::button, .at_ms = at_ms, .call = {control, value}};
}
// A double click takes two steps, with counts 1 and 2, as its first click acts at once. The first
// toggles the pause, the second toggles it back and asks for fullscreen, so the pause ends up as
// it began.
Step click(std::int64_t at_ms, int clicks) { return {.kind = Step::Kind::click, .at_ms = at_ms, .n = clicks}; }
Step anywhere(std::int64_t at_ms) { return {.kind = Step::Kind::anywhere, .at_ms = at_ms}; }
// Two taps on one third make a double tap if less than 350 ms apart: 500 and 849 do, 500 and 850
// do not. The pair is then used up, so taps at 500, 600 and 700 seek once. The sign stays 700 ms
// after the second tap: 849 + 700 = 1,549.
Step tap(std::int64_t at_ms, int third) { return {.kind = Step::Kind::tap, .at_ms = at_ms, .n = third}; }
// One notch moves 5 s, which is 300 frames at the path's 60 frames a second: from frame 600, a
// value of 1 leads to 900 and -1 to 300.
Step wheel(std::int64_t at_ms, int away) { return {.kind = Step::Kind::wheel, .at_ms = at_ms, .n = away}; }
Step pointer(std::int64_t at_ms) { return {.kind = Step::Kind::pointer, .at_ms = at_ms}; }
Step on_bar(std::int64_t at_ms) { return {.kind = Step::Kind::on_bar, .at_ms = at_ms}; }
// `along` and `span` share one unit, whatever it is, because their ratio is what counts: 1 of 2 is
// the middle of the timeline for any width.
Step hover(std::int64_t at_ms, std::int64_t along, std::int64_t span) {
    return {.kind = Step::Kind::hover, .at_ms = at_ms, .n = along, .span = span};
}
// Starts the label's last second. Lifted at 1,000 ms, the label goes at 2,000, before the bar that
// the hover at 500 keeps until 2,500.
Step lift(std::int64_t at_ms) { return {.kind = Step::Kind::lift, .at_ms = at_ms}; }
// `along` may lie outside 0 to `span`, as it does when a drag runs past the timeline; the front
// then holds at the nearer end.
Step seek(std::int64_t at_ms, std::int64_t along, std::int64_t span) {
    return {.kind = Step::Kind::seek, .at_ms = at_ms, .n = along, .span = span};
}
// The message shows for 2 s from `at_ms`, and during that time it goes before the pause in the
// title.
Step say(std::int64_t at_ms, std::string_view text) { return {.kind = Step::Kind::say, .at_ms = at_ms, .text = text}; }
Step fullscreen(std::int64_t at_ms) { return {.kind = Step::Kind::fullscreen, .at_ms = at_ms}; }
// The size is that of the space the picture is laid out in, not of the picture. The cases that
// give no room expect the picture at 640 x 480 in the corner, so that is the room a front starts
// with.
Step room(std::int64_t at_ms, int width, int height) {
    return {.kind = Step::Kind::room, .at_ms = at_ms, .size = {width, height}};
}

// Hands one step to the front as a door would and returns what the front answers. A step's time
// counts from the front's opening and is turned here into the clock's nanoseconds: 500 ms becomes
// 7,500,000,000.
FrontAnswer take(Front& front, Door door, const Step& step) {
    const std::int64_t now = opened_ns + step.at_ms * ms;
    switch (step.kind) {
        case Step::Kind::key:
        case Step::Kind::held: {
            FrontKey press;
            // The door's own table decides whether a name is a control, so one step can mean two
            // things: "t" switches the theatre on the page and is typed into the demo in the
            // window.
            press.control = control_for(door, {step.key, {}});
            // A press carries a control or a demo key, not both. The demo gets the `types` text if
            // there is one, so "é" reaches it as "\x82", otherwise the key's name.
            if (!press.control) press.demo_key = std::string(step.types.empty() ? step.key : step.types);
            // Tells the front that the key is still down. Seeks and speed steps repeat, so Right
            // pressed once and held twice moves 900 frames, whereas the pause and fullscreen take
            // the repeat without acting again.
            press.repeat = step.kind == Step::Kind::held;
            return front.press(press, now);
        }
        case Step::Kind::modifier: {
            FrontKey press;
            // Sets neither a control nor a demo key, so this flag alone marks the press. The front
            // must not take it for "any key", which would close the help or end the hold.
            press.modifier_alone = true;
            return front.press(press, now);
        }
        case Step::Kind::button: return front.control(step.call, now);
        case Step::Kind::click: return front.click_picture(static_cast<int>(step.n), now);
        // The front says here only whether it took the click, so the answer is put together with
        // no action for the door. Not taken means the click is left to what lies under it.
        case Step::Kind::anywhere: return {front.click_anywhere(now), DoorAction::none};
        case Step::Kind::tap: front.tap(static_cast<int>(step.n), now); break;
        case Step::Kind::wheel: front.wheel(static_cast<int>(step.n), now); break;
        case Step::Kind::pointer: front.pointer_moved(now); break;
        // Takes no time, and neither do fullscreen and room below: `at_ms` has no effect on these
        // three steps and just shows their place in the case.
        case Step::Kind::on_bar: front.hold_bar(true); break;
        case Step::Kind::hover: front.hover(step.n, step.span, now); break;
        case Step::Kind::lift: front.lift(now); break;
        case Step::Kind::seek: front.seek_timeline(step.n, step.span, now); break;
        case Step::Kind::say: front.say(std::string(step.text), now); break;
        case Step::Kind::fullscreen: front.set_fullscreen(true); break;
        case Step::Kind::room: front.room(step.size); break;
    }
    // Reached by the steps that leave the switch with break, whose calls give no answer to check.
    // A case that ends on one of them has nothing to learn from `taken` or `action`.
    return {};
}

// The hint shows, in a box of its own or in the bar's words.
bool hinted(const FrontView& view) { return view.hint || view.left == Front::hint_words; }

// "m:ss.cc" and the link's "t=S.cc" in hundredths of a second.
std::uint64_t hundredths_of_time(std::string_view text) {
    // Counts from the first colon, with two digits each for the seconds and the hundredths, so the
    // bar's whole text can be passed: in "0:03.74 / 2:26.82" the total after the slash is not
    // read. The result is 0 * 6000 + 3 * 100 + 74 = 374.
    const std::size_t colon = text.find(':');
    return std::stoull(std::string(text.substr(0, colon))) * 6000 +
           std::stoull(std::string(text.substr(colon + 1, 2))) * 100 +
           std::stoull(std::string(text.substr(colon + 4, 2)));
}
// Reads the link's shorter form, which drops the zeros at the end: "10" has no point and gives
// 1000, "3.74" gives 374. It expects two decimals at most.
std::uint64_t hundredths_of_moment(std::string_view text) {
    const std::size_t point = text.find('.');
    std::uint64_t hundredths = std::stoull(std::string(text.substr(0, point))) * 100;
    if (point != std::string_view::npos) {
        const std::string decimals(text.substr(point + 1));
        // A lone decimal stands for tenths, so "40.5" has to give 4050 and not 4005. In "0.02"
        // there are two digits, and the leading zero makes the sum 2.
        hundredths += std::stoull(decimals) * (decimals.size() == 1 ? 10 : 1);
    }
    return hundredths;
}

// At 60 frames a second, frame 600 is due at exactly 10 s. The expected frames are written
// relative to it, so `at + 300` reads as 5 s further on.
constexpr std::uint64_t at = 600;   // where a case opens unless it says: 0:10.00, in the rings
constexpr std::int64_t line = 623;  // a timeline's span, in any unit

// A case names just the fields it sets or checks. Designated initializers have to follow the order
// of declaration, so moving a member here breaks the cases that list it, and a new one must be
// listed at its place.
struct Case {
    const char* what;
    std::vector<Step> steps;
    // Sets the time for the view alone. The frame, the pause, the hold and the typed keys are read
    // from the transport and the path as the last step left them.
    std::int64_t look_ms;           // when the view is looked at
    // Unset, the case runs in both doors. It is needed where the key is no control in the other
    // door, or means something else there.
    std::optional<Door> only = {};  // a case of a key that only one door has
    TransportSettings range = {};   // --from, --to, --loop
    std::uint64_t open = at;        // the frame showing when the front opens
    // When false, the transport is not ticked before the front opens, so it has no frame yet: the
    // frame reads 0, the link is empty and a typed key is not kept.
    bool first_frame_shown = true;  // false: the front opens before the first frame
    // What shows at look_ms, and what the last step answered; unset: not looked at.
    std::optional<std::uint64_t> frame = {};
    // `hint` is the hint's own box only. While the bar is up the hint moves into the bar's words,
    // so a case can expect `hint` false and `left` to be the hint at once.
    std::optional<bool> paused = {}, holding = {}, bar = {}, hint = {}, help = {};
    std::optional<bool> taken = {};
    std::optional<DoorAction> action = {};
    std::optional<std::string> left = {}, right = {}, speed = {}, title = {}, time = {}, link = {};
    std::optional<std::string> hover = {};  // the label's words; empty: no label
    // Counts the presses still in the path, not those the case made: a key that closed the help
    // was not kept, and seeking back before a key removes it.
    std::optional<std::size_t> typed = {};  // the path's presses
    std::optional<bool> fitted = {}, whole = {}, theatre = {};
    // Left, top, width and height, with the picture centred in its room. In 1920 x 1080 the
    // largest whole factor is 2, giving 1280 x 960 at (320, 60), and the largest 4:3 is 1440 x
    // 1080 at (240, 0). Since 1280 is under nine tenths of 1440, the fit takes the second. In 1400
    // x 1050, 1280 is over nine tenths of 1400, so the whole factor stays.
    std::optional<PictureArea> picture = {};
    std::optional<std::string> tap_seek = {};  // the double tap's sign; empty: none
    std::optional<int> tap_seek_third = {};
    // Until when each shows: still just before that moment, no longer from it.
    std::optional<std::int64_t> bar_until_ms = {}, hint_until_ms = {}, message_until_ms = {}, hover_until_ms = {},
                                tap_seek_until_ms = {};
};

// An unset wish is passed over, which is how a case leaves a field unchecked. Want and Got are
// separate types so that a literal or a view can be compared with a string. EXPECT lets the
// remaining fields still be reported after one differs.
template <typename Want, typename Got>
void expect(const char* what, const std::optional<Want>& want, const Got& got) {
    if (want) {
        EXPECT_EQ(got, *want) << what;
    }
}

class FrontRules : public testing::TestWithParam<Door> {};

// Runs the whole table once for each door. Every case gets a new transport and a new front, and
// the path alone is shared.
TEST_P(FrontRules, WhatTheDoorShowsAndWhatItsInputDoes) {
    const Door door = GetParam();
    const std::string hint(Front::hint_words);
    // A range that begins after the path's start, ends before its end and loops, so a link has to
    // write all three settings and the timeline's ends differ from the path's.
    TransportSettings three_to_forty;
    three_to_forty.loop = true;
    three_to_forty.from_ns = 3 * seconds;
    three_to_forty.to_ns = 40'500'000'000;
    // The two ends are found in different ways: the start is the first frame due at or after 3 s,
    // 3 * 60 = 180, and the end is the frame showing at 40.5 s, 40.5 * 60 = 2430.
    const std::uint64_t first_of_range = VirtualClock::first_present_from(3 * seconds);  // 180
    const std::uint64_t last_of_range = frame_at_time(40'500'000'000);                   // 2430
    // Kept in a variable because a step holds a view of it. A temporary string would be gone
    // before the step is taken.
    const std::string f2 = *extended_key_named("F2");
    // Times add up from the step that counts: a key at 500 ms shows the bar until 2,500. Moments
    // in the bar and the link are rounded up to hundredths: frame 224 is due at 3.7333 s and is
    // written 3.74. Rounded down to 3.73, the time would fall before that frame and name the one
    // before. Typed keys stand 1 ns after their frame's time, hence 3.733333334 for frame 224 and
    // 10.000000001 for frame 600.
    const Case cases[] = {
        // The bar and the hint.
        {.what = "at first the hint shows for 3 s, and no bar",
         .steps = {},
         .look_ms = 100,
         .bar = false,
         .hint = true,
         .left = "rings",
         .hint_until_ms = 3'000},
        {.what = "a key shows the bar for 2 s and ends the hint",
         .steps = {key(500, "Right")},
         .look_ms = 600,
         .frame = at + 300,
         .bar = true,
         .hint = false,
         .left = "rings",
         .bar_until_ms = 2'500},
        {.what = "a button that moves shows the bar for 2 s, the hint in its words",
         .steps = {button(500, Control::ahead_5s)},
         .look_ms = 600,
         .frame = at + 300,
         .bar = true,
         .hint = false,
         .left = hint,
         .bar_until_ms = 2'500,
         .hint_until_ms = 3'000},
        {.what = "a button of the door's own shows no bar",
         .steps = {button(500, Control::toggle_fit)},
         .look_ms = 600,
         .bar = false,
         .hint = true,
         .fitted = false},
        {.what = "the pointer shows the bar for 2 s and leaves the hint",
         .steps = {pointer(500)},
         .look_ms = 600,
         .bar = true,
         .left = hint,
         .bar_until_ms = 2'500,
         .hint_until_ms = 3'000},
        {.what = "a modifier alone shows nothing and ends nothing",
         .steps = {modifier(500)},
         .look_ms = 600,
         .bar = false,
         .taken = false,
         .hint_until_ms = 3'000},
        {.what = "paused, the bar stays",
         .steps = {key(500, "Space")},
         .look_ms = 60'000,
         .paused = true,
         .bar = true,
         .right = "paused  frame 600"},
        {.what = "played again, the bar goes 2 s later",
         .steps = {key(500, "Space"), key(10'000, "k")},
         .look_ms = 10'000,
         .paused = false,
         .bar = true,
         .bar_until_ms = 12'000},
        {.what = "the viewer on the bar keeps it", .steps = {on_bar(500)}, .look_ms = 60'000, .bar = true},
        // The help.
        {.what = "the help ends the hint",
         .steps = {key(500, "?")},
         .look_ms = 4'000,
         .bar = false,
         .hint = false,
         .help = true,
         .left = "rings"},
        {.what = "a button opens the help too, and ends the hint",
         .steps = {button(500, Control::toggle_help)},
         .look_ms = 600,
         .hint = false,
         .help = true},
        {.what = "the help closed again, the hint does not come back",
         .steps = {button(500, Control::toggle_help), button(600, Control::toggle_help)},
         .look_ms = 700,
         .bar = false,
         .hint = false,
         .help = false},
        {.what = "any key closes the help and does nothing else",
         .steps = {key(500, "F1"), key(1'000, "Right")},
         .look_ms = 1'000,
         .frame = at,
         .help = false,
         .taken = true,
         .action = DoorAction::none,
         .bar_until_ms = 2'500},
        {.what = "Space with the help open only closes it",
         .steps = {key(500, "F1"), key(1'000, "Space")},
         .look_ms = 1'000,
         .paused = false,
         .help = false},
        {.what = "Esc with the help open only closes it",
         .steps = {key(500, "F1"), key(1'000, "Esc", "\x1b")},
         .look_ms = 1'000,
         .help = false,
         .taken = true,
         .action = DoorAction::none},
        {.what = "a key of the demo with the help open only closes it",
         .steps = {key(500, "F1"), key(1'000, "x")},
         .look_ms = 1'000,
         .help = false,
         .typed = 0},
        {.what = "a modifier leaves the help open",
         .steps = {key(500, "F1"), modifier(1'000)},
         .look_ms = 1'000,
         .help = true},
        {.what = "a click anywhere closes the help and does nothing else",
         .steps = {key(500, "F1"), anywhere(1'000)},
         .look_ms = 1'000,
         .paused = false,
         .help = false,
         .taken = true},
        {.what = "a click anywhere without the help is left to what it lands on",
         .steps = {anywhere(500)},
         .look_ms = 500,
         .paused = false,
         .taken = false},
        // The hold.
        {.what = "after Pause the next key only ends the hold",
         .steps = {key(500, "Pause"), key(1'000, "Right")},
         .look_ms = 1'000,
         .frame = at,
         .paused = false,
         .holding = false,
         .taken = true,
         .action = DoorAction::none},
        {.what = "a key of the demo ends the hold and is not typed",
         .steps = {key(500, "Pause"), key(1'000, "x")},
         .look_ms = 1'000,
         .paused = false,
         .holding = false,
         .typed = 0},
        {.what = "a modifier leaves the hold",
         .steps = {key(500, "Pause"), modifier(1'000)},
         .look_ms = 1'000,
         .paused = true,
         .holding = true},
        {.what = "fullscreen in the hold is carried out, and the hold stays",
         .steps = {key(500, "Pause"), key(1'000, "f")},
         .look_ms = 1'000,
         .paused = true,
         .holding = true,
         .action = DoorAction::toggle_fullscreen},
        {.what = "the fit in the hold is carried out, and the hold stays",
         .steps = {key(500, "Pause"), key(1'000, "z")},
         .look_ms = 1'000,
         .holding = true,
         .fitted = false},
        // A key held down.
        {.what = "a seek key held down seeks again",
         .steps = {key(500, "Right"), held(530, "Right"), held(560, "Right")},
         .look_ms = 600,
         .frame = at + 900},
        {.what = "the speed keys held down step again",
         .steps = {key(500, "]"), held(530, "]")},
         .look_ms = 600,
         .speed = "1.5×"},
        {.what = "pause held down does not toggle again",
         .steps = {key(500, "Space"), held(530, "Space")},
         .look_ms = 600,
         .paused = true,
         .taken = true},
        {.what = "fullscreen held down asks once",
         .steps = {key(500, "f"), held(530, "f")},
         .look_ms = 600,
         .taken = true,
         .action = DoorAction::none},
        // Clicks and taps on the picture, the wheel.
        {.what = "a click on the picture pauses",
         .steps = {click(500, 1)},
         .look_ms = 500,
         .paused = true,
         .taken = true,
         .action = DoorAction::none},
        {.what = "a double click leaves the pause as it was and asks for fullscreen",
         .steps = {click(500, 1), click(700, 2)},
         .look_ms = 700,
         .paused = false,
         .action = DoorAction::toggle_fullscreen},
        {.what = "paused, a double click keeps the pause and asks for fullscreen",
         .steps = {key(100, "Space"), click(500, 1), click(700, 2)},
         .look_ms = 700,
         .paused = true,
         .action = DoorAction::toggle_fullscreen},
        {.what = "a double tap on the left third goes 5 s back, and says so there for a moment",
         .steps = {tap(500, 0), tap(849, 0)},
         .look_ms = 900,
         .frame = at - 300,
         .tap_seek = "\u22125 s",
         .tap_seek_third = 0,
         .bar_until_ms = 2'849,
         .tap_seek_until_ms = 1'549},
        {.what = "a double tap on the right third goes 5 s ahead, and says so there",
         .steps = {tap(500, 2), tap(849, 2)},
         .look_ms = 900,
         .frame = at + 300,
         .tap_seek = "+5 s",
         .tap_seek_third = 2,
         .tap_seek_until_ms = 1'549},
        {.what = "a second double tap says so anew",
         .steps = {tap(500, 2), tap(600, 2), tap(1'000, 2), tap(1'100, 2)},
         .look_ms = 1'200,
         .frame = at + 600,
         .tap_seek = "+5 s",
         .tap_seek_until_ms = 1'800},
        {.what = "a double tap on the middle third only shows the bar",
         .steps = {tap(500, 1), tap(600, 1)},
         .look_ms = 700,
         .frame = at,
         .paused = false,
         .tap_seek = "",
         .bar_until_ms = 2'600},
        {.what = "two taps 350 ms apart are no double tap",
         .steps = {tap(500, 0), tap(850, 0)},
         .look_ms = 900,
         .frame = at,
         .tap_seek = ""},
        {.what = "two taps on two thirds are no double tap",
         .steps = {tap(500, 0), tap(600, 2)},
         .look_ms = 700,
         .frame = at},
        {.what = "a third tap begins another double tap",
         .steps = {tap(500, 0), tap(600, 0), tap(700, 0)},
         .look_ms = 800,
         .frame = at - 300},
        {.what = "the wheel away from the viewer goes 5 s ahead",
         .steps = {wheel(500, 1)},
         .look_ms = 600,
         .frame = at + 300,
         .bar_until_ms = 2'500},
        {.what = "the wheel towards the viewer goes 5 s back",
         .steps = {wheel(500, -1)},
         .look_ms = 600,
         .frame = at - 300},
        // What the door carries out.
        {.what = "Esc in fullscreen leaves it",
         .steps = {fullscreen(0), key(500, "Esc")},
         .look_ms = 500,
         .only = Door::window,
         .action = DoorAction::leave_fullscreen},
        {.what = "Esc in a window quits",
         .steps = {key(500, "Esc")},
         .look_ms = 500,
         .only = Door::window,
         .action = DoorAction::quit},
        {.what = "q quits", .steps = {key(500, "q")}, .look_ms = 500, .only = Door::window, .action = DoorAction::quit},
        {.what = "s saves the picture", .steps = {key(500, "s")}, .look_ms = 500, .action = DoorAction::save_picture},
        {.what = "i opens the inspector",
         .steps = {key(500, "i")},
         .look_ms = 500,
         .only = Door::page,
         .action = DoorAction::toggle_inspector},
        {.what = "f switches fullscreen",
         .steps = {key(500, "f")},
         .look_ms = 500,
         .taken = true,
         .action = DoorAction::toggle_fullscreen},
        {.what = "a key of the demo is typed into the path",
         .steps = {key(500, "x")},
         .look_ms = 500,
         .taken = true,
         .action = DoorAction::none,
         .link = "press=x@10.000000001&t=10",
         .typed = 1},
        // Where the picture goes.
        {.what = "the room of the picture itself: at whole pixels",
         .steps = {},
         .look_ms = 100,
         .fitted = true,
         .whole = true,
         .picture = PictureArea{0, 0, 640, 480}},
        {.what = "fitted, where the whole factor leaves less than 9/10 of the width: the largest 4:3",
         .steps = {room(0, 1920, 1080)},
         .look_ms = 100,
         .fitted = true,
         .whole = false,
         .picture = PictureArea{240, 0, 1440, 1080}},
        {.what = "z: at the largest whole factor",
         .steps = {room(0, 1920, 1080), key(500, "z")},
         .look_ms = 500,
         .fitted = false,
         .whole = true,
         .picture = PictureArea{320, 60, 1280, 960}},
        {.what = "z twice: fitted again",
         .steps = {room(0, 1920, 1080), key(500, "z"), key(600, "z")},
         .look_ms = 600,
         .fitted = true,
         .picture = PictureArea{240, 0, 1440, 1080}},
        {.what = "fitted, where the whole factor leaves 9/10 of the width: whole",
         .steps = {room(0, 1400, 1050)},
         .look_ms = 100,
         .fitted = true,
         .whole = true,
         .picture = PictureArea{60, 45, 1280, 960}},
        {.what = "below 640 x 480: fitted either way",
         .steps = {room(0, 600, 400), key(500, "z")},
         .look_ms = 500,
         .fitted = false,
         .whole = false,
         .picture = PictureArea{33, 0, 533, 400}},
        // The title and the words.
        {.what = "the title names the scene play",
         .steps = {},
         .look_ms = 100,
         .title = "vgademo — rings",
         .time = "0:10.00 / 2:26.82"},
        {.what = "paused, the title says so",
         .steps = {key(500, "Space")},
         .look_ms = 600,
         .title = "vgademo — paused"},
        {.what = "a message goes before the pause, for 2 s",
         .steps = {key(100, "Space"), say(500, "saved a.png")},
         .look_ms = 600,
         .title = "vgademo — saved a.png",
         .message_until_ms = 2'500},
        {.what = "after the message, the pause names the title again",
         .steps = {key(100, "Space"), say(500, "saved a.png")},
         .look_ms = 2'500,
         .title = "vgademo — paused"},
        {.what = "before the first frame: the program's name, no link, and a key goes nowhere",
         .steps = {key(500, "x")},
         .look_ms = 600,
         .first_frame_shown = false,
         .frame = 0,
         .title = "vgademo",
         .link = "",
         .typed = 0},
        {.what = "] goes a step up the ladder",
         .steps = {key(500, "]")},
         .look_ms = 600,
         .right = "1.25×  frame 600",
         .speed = "1.25×"},
        {.what = "[ a step down, and paused the speed still shows",
         .steps = {key(500, "["), key(600, "Space")},
         .look_ms = 700,
         .right = "paused  0.75×  frame 600",
         .speed = "0.75×"},
        {.what = "the page's > and < are a video site's faster and slower",
         .steps = {key(500, ">"), key(550, ">"), key(600, "<"), key(650, ">"), key(700, ">")},
         .look_ms = 800,
         .only = Door::page,
         .speed = "2×",
         .typed = 0},
        {.what = "Backspace goes back to 1×, which the bar no longer names",
         .steps = {key(500, "]"), key(550, "]"), key(600, "Backspace")},
         .look_ms = 700,
         .right = "frame 600",
         .speed = "1×",
         .typed = 0},
        {.what = "the slider's place on the ladder",
         .steps = {button(500, Control::set_speed, 8)},
         .look_ms = 600,
         .speed = "8×"},
        {.what = "the menu's 1.5×",
         .steps = {button(500, Control::set_speed, 5)},
         .look_ms = 600,
         .speed = "1.5×"},
        // Theatre and picture-in-picture, the page's.
        {.what = "t switches the page's theatre on",
         .steps = {key(500, "t")},
         .look_ms = 600,
         .only = Door::page,
         .typed = 0,
         .theatre = true},
        {.what = "t again switches it off",
         .steps = {key(500, "t"), key(700, "t")},
         .look_ms = 800,
         .only = Door::page,
         .theatre = false},
        {.what = "in the window t is the demo's",
         .steps = {key(500, "t")},
         .look_ms = 600,
         .only = Door::window,
         .typed = 1,
         .theatre = false},
        {.what = "the picture-in-picture button asks the page for it and touches nothing else",
         .steps = {button(500, Control::picture_in_picture)},
         .look_ms = 600,
         .paused = false,
         .bar = false,
         .action = DoorAction::picture_in_picture},
        // The link.
        {.what = "a link names the frame's moment",
         .steps = {},
         .look_ms = 100,
         .open = 224,
         .time = "0:03.74 / 2:26.82",
         .link = "t=3.74"},
        {.what = "a link carries the typed keys to the nanosecond, the range and loop",
         .steps = {key(500, "x"), key(600, "é", "\x82"), key(700, "F2", f2), key(800, "Enter", "\r"), key(850, "&")},
         .look_ms = 900,
         .range = three_to_forty,
         .open = 224,
         .time = "0:03.74 / 0:40.50",
         .link = "press=x@3.733333334&press=%C3%A9@3.733333334&press=F2@3.733333334&press=%26@3.733333334&from=3&"
                 "to=40.5&loop=1&t=3.74",
         .typed = 5},
        {.what = "going back before the typed keys takes them out of the link",
         .steps = {key(500, "x"), key(600, "Home")},
         .look_ms = 700,
         .frame = 1,
         .link = "t=0.02",
         .typed = 0},
        // The timeline.
        {.what = "a click at the timeline's left end goes to the range's first frame",
         .steps = {seek(500, 0, line)},
         .look_ms = 600,
         .range = three_to_forty,
         .frame = first_of_range},
        {.what = "a click at its right end goes to the range's last frame",
         .steps = {seek(500, line, line)},
         .look_ms = 600,
         .range = three_to_forty,
         .frame = last_of_range,
         .time = "0:40.50 / 0:40.50"},
        {.what = "a drag past the ends holds at them",
         .steps = {seek(500, line + 50, line), seek(600, -50, line)},
         .look_ms = 700,
         .range = three_to_forty,
         .frame = first_of_range},
        {.what = "the timeline's ends are the path's first and last frames",
         .steps = {seek(500, 1'000'000, 1'000'000)},
         .look_ms = 600,
         .frame = 8809},
        {.what = "hovering the left end names its frame and play",
         .steps = {hover(500, 0, line)},
         .look_ms = 600,
         .frame = at,
         .hover = "0:00.02  rings"},
        {.what = "hovering the middle",
         .steps = {hover(500, 1, 2)},
         .look_ms = 600,
         .hover = "1:13.42  curves"},  // frame 4405, halfway from 1 to 8809
        {.what = "hovering the right end",
         .steps = {hover(500, line, line)},
         .look_ms = 600,
         .hover = "2:26.82  tunnel"},
        {.what = "the label goes with the bar",
         .steps = {hover(500, 0, line)},
         .look_ms = 2'500,
         .bar = false,
         .hover = ""},
        {.what = "a lifted finger's label stays 1 s",
         .steps = {hover(500, 0, line), lift(1'000)},
         .look_ms = 1'500,
         .bar = true,
         .hover = "0:00.02  rings",
         .bar_until_ms = 2'500,
         .hover_until_ms = 2'000},
        {.what = "the picture moved under the pointer: no label until it moves",
         .steps = {hover(500, 0, line), key(600, "z")},
         .look_ms = 700,
         .bar = true,
         .hover = ""},
        {.what = "fullscreen moved the picture too",
         .steps = {hover(500, 0, line), fullscreen(600)},
         .look_ms = 700,
         .bar = true,
         .hover = ""},
    };
    for (const Case& c : cases) {
        if (c.only && *c.only != door) continue;
        // Names the case in each failure below, since all the cases share the same check lines.
        SCOPED_TRACE(c.what);
        PathPlayer& path = demo_path();
        // Has to come before the transport is built and opens at the case's own frame. Presses
        // left by an earlier case would otherwise appear in this one's link and in its count.
        path.seek(1);  // the keys typed before leave the path
        TransportSettings settings = c.range;
        // The settings take a time, not a frame, so the frame's own present time is given, and the
        // tick below has to come back with the same frame.
        settings.open_ns = VirtualClock::present_time(c.open);
        Transport transport(path, settings);
        if (c.first_frame_shown) {
            // An ASSERT, because from a wrong opening frame the case's other numbers would mean
            // nothing. It ends the test for this door, so the cases after it do not run. The test
            // does not tick again, so the time passing between steps does not play the path on: a
            // changed frame comes from a seek.
            ASSERT_EQ(transport.tick(opened_ns), c.open);
        }
        Front front(transport, path, opened_ns);
        FrontAnswer answer;
        // Each answer replaces the one before, so `taken` and `action` tell of the last step. With
        // no steps the answer keeps its defaults.
        for (const Step& step : c.steps) answer = take(front, door, step);

        // Turns a case's milliseconds into the test clock's time, as take() does for the steps, so
        // that both count from the front's opening.
        const auto view_at = [&](std::int64_t at_ms) { return front.view(opened_ns + at_ms * ms); };
        const FrontView view = view_at(c.look_ms);
        expect("frame", c.frame, transport.frame());
        expect("paused", c.paused, transport.paused());
        expect("holding", c.holding, transport.holding());
        expect("bar", c.bar, view.bar);
        expect("hint", c.hint, view.hint);
        expect("help", c.help, view.help);
        expect("taken", c.taken, answer.taken);
        expect("action", c.action, answer.action);
        expect("left", c.left, view.left);
        expect("right", c.right, view.right);
        expect("speed", c.speed, view.speed);
        expect("title", c.title, view.title);
        expect("time", c.time, view.time);
        expect("link", c.link, view.link);
        // No label is read as empty words, so a case can ask for its absence with "", while
        // leaving the field out asks nothing.
        expect("hover", c.hover, view.hover ? view.hover->words : "");
        expect("typed", c.typed, path.presses().size());
        expect("fitted", c.fitted, view.fitted);
        expect("whole", c.whole, view.whole);
        expect("picture", c.picture, view.picture);
        expect("theatre", c.theatre, view.theatre);
        expect("tap seek", c.tap_seek, view.tap_seek);
        expect("tap seek's third", c.tap_seek_third, view.tap_seek_third);
        // Checks both sides of a limit. The moments are not asked in order: a double tap's bar is
        // looked at around 2,849 ms and then its sign around 1,549. view() therefore has to answer
        // from the time it is given and must not drop what a later time found expired.
        const auto until = [&](const char* what, std::optional<std::int64_t> until_ms, auto shows) {
            if (!until_ms) return;
            // One nanosecond before the limit it must still show. With the check below, this pins
            // the moment exactly: for 2,500 ms it shows at 2,499.999999 and is gone at 2,500.
            EXPECT_TRUE(shows(front.view(opened_ns + *until_ms * ms - 1))) << what << " before " << *until_ms;
            EXPECT_FALSE(shows(view_at(*until_ms))) << what << " at " << *until_ms;
            // The door is woken to take it away.
            EXPECT_EQ(front.next_change_ns(opened_ns + *until_ms * ms - 1), opened_ns + *until_ms * ms) << what;
        };
        until("the bar", c.bar_until_ms, [](const FrontView& v) { return v.bar; });
        // Uses hinted() and not the `hint` field, because the hint may be showing in the bar's
        // words when its time runs out.
        until("the hint", c.hint_until_ms, hinted);
        until("the message", c.message_until_ms, [](const FrontView& v) { return !v.message.empty(); });
        until("the label", c.hover_until_ms, [](const FrontView& v) { return v.hover.has_value(); });
        until("the tap's sign", c.tap_seek_until_ms, [](const FrontView& v) { return !v.tap_seek.empty(); });

        // Whatever the case, a link opens at the time the bar writes.
        if (!view.link.empty()) {
            // The moment is written last in the link, so the text from there to the end is the
            // number alone, whatever keys and range stand before it.
            const std::size_t t = view.link.rfind("t=");
            // Has to stop the test here: npos + 2 wraps round to 1, and the next line would read a
            // number from the middle of the link.
            ASSERT_NE(t, std::string::npos) << view.link;
            // Compared as numbers because the two texts are written differently: "t=10" and
            // "0:10.00 / 2:26.82" both give 1000.
            EXPECT_EQ(hundredths_of_moment(std::string_view(view.link).substr(t + 2)), hundredths_of_time(view.time))
                << view.link << " and " << view.time;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothDoors, FrontRules, testing::Values(Door::window, Door::page),
                         [](const testing::TestParamInfo<Door>& tested) {
                             // This becomes the end of the test's name, which GoogleTest requires
                             // to be unique in the suite and free of spaces, so a failure names
                             // its door.
                             return std::string(tested.param == Door::window ? "window" : "page");
                         });

// The timeline's ends are the range's first and last frames at any span;
// between them each point stands for the frame nearest to it, the range's
// frames spread evenly along the line.
TEST(Front, TheTimelinesPointsSpanTheRange) {
    PathPlayer& path = demo_path();
    // Takes out the presses that the cases before may have left, as the path is shared with them.
    path.seek(1);
    // The settings' times and the frames they should come to, both ends included.
    struct Range {
        std::uint64_t from_ns, to_ns;
        std::uint64_t first, last;
    };
    // The first range leaves both ends open: from 0 leads to frame 1, and the largest time is cut
    // to the path's last frame. The third begins and ends at the same moment, so every point has
    // to name the one frame 1200.
    const Range ranges[] = {
        {0, std::numeric_limits<std::uint64_t>::max(), 1, 8809},
        {3 * seconds, 40'500'000'000, 180, 2430},
        {20 * seconds, 20 * seconds, 1200, 1200},
    };
    for (const Range& r : ranges) {
        TransportSettings settings;
        settings.from_ns = r.from_ns;
        settings.to_ns = r.to_ns;
        Transport transport(path, settings);
        transport.tick(opened_ns);
        const Front front(transport, path, opened_ns);
        // Span 1 has nothing but its two ends. Over the whole path, 8808 has one unit for each
        // step between frames, so there each point must give exactly its own frame, and 1,000,000
        // has many points to a frame.
        for (const std::int64_t span : {1, 2, 623, 8808, 1'000'000}) {
            SCOPED_TRACE(testing::Message() << "frames " << r.first << " to " << r.last << ", span " << span);
            EXPECT_EQ(front.frame_at(0, span), r.first);
            EXPECT_EQ(front.frame_at(span, span), r.last);
            // Points beyond the line, one span to the left here and one to the right below, hold
            // at the ends. A drag that leaves the timeline needs this.
            EXPECT_EQ(front.frame_at(-span, span), r.first);
            EXPECT_EQ(front.frame_at(2 * span, span), r.last);
            // The steps between the frames, one fewer than the frames: 8808, 2250 and 0 for the
            // three ranges.
            const auto frames = static_cast<std::int64_t>(r.last - r.first);
            // Tries each point of the shorter spans, and about 5,000 of the longest: 1,000,000 /
            // 5,000 is a stride of 200. The max keeps the stride at 1 where the division gives 0,
            // which would otherwise loop for ever.
            for (std::int64_t along = 0; along <= span; along += std::max<std::int64_t>(1, span / 5'000)) {
                // |frame - first - along * frames / span| <= 1/2, in integers.
                const auto off = static_cast<std::int64_t>(front.frame_at(along, span) - r.first);
                // Both sides of the bound are multiplied by 2 * span to avoid fractions. With span
                // 623, point 1 and 8808 steps the exact place is 14.14: an offset of 14 gives
                // |17,444 - 17,616| = 172 and passes, 13 gives 1,418 and fails. A point halfway
                // between two frames may take either. The products pass 17 billion, so they need
                // 64 bits.
                ASSERT_LE(std::abs(2 * span * off - 2 * along * frames), span) << along;
            }
        }
    }
}

// Calls player_title directly, without a front or a path, so that combinations no case above
// reaches can be tried, such as a pause with no scene.
TEST(Front, TheTitleNamesTheMessageThePauseOrTheScene) {
    struct Title {
        const char* scene;
        bool paused;
        const char* message;
        const char* title;
    };
    // The rows set the order of rank: a message goes before the pause, and the pause before the
    // scene. With none of them the program's name stands alone, without a dash.
    const Title cases[] = {
        {"", false, "", "vgademo"},
        {"squares", false, "", "vgademo — squares"},
        {"rings", true, "", "vgademo — paused"},
        {"", true, "", "vgademo — paused"},
        {"rings", true, "saved vgademo-20261222-101500-123.png", "vgademo — saved vgademo-20261222-101500-123.png"},
        {"banner", false, "saved x.png", "vgademo — saved x.png"},
    };
    for (const Title& c : cases) EXPECT_EQ(player_title(c.scene, c.paused, c.message), c.title) << c.scene;
}

}  // namespace
}  // namespace vga
