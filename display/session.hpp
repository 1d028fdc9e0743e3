// The state behind the display services: surface, text cursor, keyboard
// queue and virtual clock, with the timeline of the scene plays. The free
// operations of display.hpp act on the DisplaySession installed on their thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/call_listener.hpp"
#include "display/clock.hpp"
#include "display/drawing_log.hpp"
#include "display/keyboard.hpp"
#include "display/operations.hpp"
#include "display/run_observer.hpp"
#include "display/platform.hpp"
#include "display/raster.hpp"
#include "display/surface.hpp"
#include "display/text.hpp"
#include "display/timeline.hpp"

namespace vga {

class DisplaySession {
public:
    explicit DisplaySession(Platform& platform) : platform_(platform) {}

    void watch(RunObserver& observer) { observers_.push_back(&observer); }
    // From now on every change to the surface, and every present point, is
    // also written to `log` (nullptr: to none), so that another thread can
    // draw the frames again.
    void log_drawing(DrawingLog* log) { drawing_log_ = log; }
    // From now on every call of an operation of the table is also told to
    // `listener` (nullptr: to none).
    void listen_to_calls(CallListener* listener) { call_listener_ = listener; }
    // Keys may come in any order; those due at the same time enter the queue
    // in the order they were scheduled.
    void schedule_key(ScheduledKey key);

    void set_graphics_mode();
    // Takes a run up where the path had reached virtual time `now_ns` (not
    // past VirtualClock::last_ns), with its text cursor and last key poll
    // there; the surface stays blank until the run draws it.
    void resume_at(std::uint64_t now_ns, TextCursor cursor, std::uint64_t last_poll_ns);
    // The calls of the table take the line of code that made them, for the
    // listener (see display.hpp); left out, it is the caller's.
    void draw_line(float x1, float y1, float x2, float y2, int colour, CallSite site = CallSite::here());
    void fill_box(float x1, float y1, float x2, float y2, int colour, CallSite site = CallSite::here());
    void draw_circle(float cx, float cy, float radius, int colour, CallSite site = CallSite::here());
    void clear_screen(CallSite site = CallSite::here());
    void set_text_cursor(int row, int column, CallSite site = CallSite::here());
    void print_text(std::string_view text, CallSite site = CallSite::here());
    std::string poll_key(CallSite site = CallSite::here());
    [[noreturn]] void end_program();
    // Charges the passes of one pacing loop; more than one loop can make
    // (most_delay_passes) stops the program with "Overflow", as does any
    // charge that would take the clock past VirtualClock::last_ns.
    void count_delay_passes(std::uint64_t passes);

    void begin_play(std::string_view name);
    void end_play();

    const Surface& surface() const { return surface_; }
    const TextCursor& cursor() const { return cursor_; }
    const VirtualClock& clock() const { return clock_; }
    // The virtual time of the last key poll (0 before the first).
    std::uint64_t last_poll_ns() const { return last_poll_ns_; }
    const std::vector<ScenePlay>& plays() const { return timeline_.plays; }

private:
    // What one call of `operation` costs: its cost from the table plus `work_ns`.
    static std::uint64_t cost_of(Operation operation, std::uint64_t work_ns) {
        return operation_table[operation.index].call_ns + work_ns;
    }
    void charge(Operation operation, std::uint64_t work_ns) {
        if (current_play_) ++current_play_->calls[operation.index];
        charge_time(cost_of(operation, work_ns));
    }
    // Most charges reach no present point; those that do, and a charge past
    // the clock's range, take the road out of line.
    void charge_time(std::uint64_t ns) {
        if (ns > VirtualClock::last_ns - clock_.now()) [[unlikely]]
            clock_past_range();
        clock_.advance(ns);
        if (clock_.present_due()) [[unlikely]]
            present_due_frames();
    }
    [[noreturn]] static void clock_past_range();
    // Out of line, so that draw_line stays small where the scenes take it in.
    [[gnu::noinline]] void log_line(Point from, Point to, std::uint8_t attribute);
    void present_due_frames();
    // The listener's side, out of line: `call` completed with the play, the
    // clock's present state, the cost and the line of code, and told.
    // Called before the charge.
    void tell(DisplayCall& call, std::uint64_t work_ns, CallSite site);
    [[gnu::noinline]] void tell_drawing(Operation operation, std::array<float, 4> coordinates, int colour,
                                        std::array<int, 4> at, std::size_t at_count, std::uint64_t pixels,
                                        std::uint64_t work_ns, CallSite site);
    // A line's pixels set, the surface touched and the line logged; returns the pixels set.
    std::uint64_t set_line(Point from, Point to, int colour);
    [[gnu::noinline]] void draw_line_told(float x1, float y1, float x2, float y2, int colour, CallSite site);
    // A circle's points set (see set_line), after its checks; returns the points visited.
    [[gnu::always_inline]] std::uint64_t set_circle(Point centre, int radius, int colour);
    [[gnu::noinline]] void draw_circle_told(float cx, float cy, float radius, int colour, CallSite site);

    Platform& platform_;
    Surface surface_;
    TextCursor cursor_;
    KeyQueue keys_;
    VirtualClock clock_;
    // Keys not yet due from next_key_ on; sorted by time before a poll reads them.
    std::vector<ScheduledKey> scheduled_keys_;
    std::size_t next_key_ = 0;
    bool keys_sorted_ = true;
    std::uint64_t last_poll_ns_ = 0;
    std::vector<RunObserver*> observers_;
    DrawingLog* drawing_log_ = nullptr;
    CallListener* call_listener_ = nullptr;
    std::uint64_t calls_outside_plays_ = 0;  // numbered for the listener only
    // The surface's version at the last present, to tell a repeated picture.
    std::uint64_t presented_version_ = 0;
    bool presented_ = false;
    Timeline timeline_;
    ScenePlay* current_play_ = nullptr;  // the last of the timeline's plays while a play runs
};

// The call the scenes make most, kept where the free draw_line can take it
// in whole: only the walk along the line stays a call. A listener takes
// the road out of line from the start, so that nothing the listener needs
// has to outlive the walk when there is none.
inline void DisplaySession::draw_line(float x1, float y1, float x2, float y2, int colour, CallSite site) {
    if (call_listener_) [[unlikely]]
        return draw_line_told(x1, y1, x2, y2, colour, site);
    const Point from{to_pixel(x1), to_pixel(y1)};
    const Point to{to_pixel(x2), to_pixel(y2)};
    charge(operation("draw_line"), cost::line_pixel * set_line(from, to, colour));
}

inline std::uint64_t DisplaySession::set_line(Point from, Point to, int colour) {
    const std::uint64_t pixels = rasterise_line(surface_, from, to, attribute_of(colour));
    if (pixels != 0) {
        surface_.touch();
        if (drawing_log_) [[unlikely]]
            log_line(from, to, attribute_of(colour));
    }
    return pixels;
}

// Makes `display` the implicit surface of the free operations on the
// calling thread; nullptr uninstalls it.
void install_display(DisplaySession* display);

}  // namespace vga
