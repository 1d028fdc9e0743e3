/*
 * Carries out the display calls on one surface, text cursor and virtual clock. A drawing call
 * changes the surface, writes to the drawing log if there is one, tells the call listener if there
 * is one, and charges its cost last. The charge advances the clock, and when a present point falls
 * due it runs present_due_frames, which shows the surface as it then stands to the observers and
 * the platform. So drawing has to come before the charge, or a frame would miss it. begin_play and
 * end_play bracket the calls of a scene; between them current_play_ points into the timeline and
 * gathers its counts.
 */
#include "display/session.hpp"

#include <algorithm>

#include "display/call_pixels.hpp"
#include "display/costs.hpp"
#include "numeric/numeric.hpp"
#include "numeric/fatal.hpp"
#include "display/raster.hpp"

namespace vga {

// Only the last pending key is compared, which is enough while the list is sorted: with 5 and 9
// waiting, a 7 clears the flag, and it stays cleared until a poll sorts. The comparison must
// precede the push, or the key would be compared with itself.
void DisplaySession::schedule_key(ScheduledKey key) {
    // Appended now and sorted once when polled: inserting each key in its
    // place would make a long command line of falling times quadratic.
    if (scheduled_keys_.size() > next_key_ && key.at_ns < scheduled_keys_.back().at_ns) keys_sorted_ = false;
    scheduled_keys_.push_back(std::move(key));
}

void DisplaySession::clock_past_range() { throw FatalError(overflow, "the virtual clock would run past its range"); }

void DisplaySession::log_line(Point from, Point to, std::uint8_t attribute) { drawing_log_->line(from, to, attribute); }

void DisplaySession::tell(DisplayCall& call, std::uint64_t work_ns, CallSite site) {
    call.play = current_play_;
    // charge counts the call only after this, so the play's counts hold the earlier calls alone:
    // after 3 lines and 2 boxes the next call is number 6. Telling after the charge would shift
    // the number, and the time and frame below as well.
    if (current_play_) {
        call.number = 1;
        for (const std::uint64_t calls : current_play_->calls) call.number += calls;
    } else {
        call.number = ++calls_outside_plays_;
    }
    // Nothing is due now (each charge takes what it makes due): the next
    // present is the first to show what this call drew.
    call.frame = clock_.presents_taken() + 1;
    call.time_ns = clock_.now();
    call.cost_ns = cost_of(call.operation, work_ns);
    call.site = site;
    call_listener_->called(call);
}

void DisplaySession::tell_drawing(Operation operation, std::array<float, 4> coordinates, int colour,
                                  std::array<int, 4> at, std::size_t at_count, std::uint64_t pixels,
                                  std::uint64_t work_ns, CallSite site) {
    DisplayCall call{operation};
    call.coordinates = coordinates;
    call.colour = colour;
    call.at = at;
    call.at_count = at_count;
    call.pixels = pixels;
    tell(call, work_ns, site);
}

void DisplaySession::draw_line_told(float x1, float y1, float x2, float y2, int colour, CallSite site) {
    const Point from{to_pixel(x1), to_pixel(y1)};
    const Point to{to_pixel(x2), to_pixel(y2)};
    const std::uint64_t pixels = set_line(from, to, colour);
    // set_line takes its points by value, so clipping does not reach these two: the listener gets
    // the ends as they were before clipping.
    tell_drawing(operation("draw_line"), {x1, y1, x2, y2}, colour, {from.x, from.y, to.x, to.y}, 4, pixels,
                 cost::line_pixel * pixels, site);
    charge(operation("draw_line"), cost::line_pixel * pixels);
}

// One charge can pass several present points, hence the loop. Nothing is drawn between its rounds,
// so if three fall due together the second and third are repeats.
void DisplaySession::present_due_frames() {
    while (clock_.present_due()) {
        const std::uint64_t index = clock_.take_present();
        // presented_ keeps the first present from counting as a repeat when the surface's version
        // happens to equal the initial 0.
        const bool repeat = presented_ && surface_.version() == presented_version_;
        presented_ = true;
        presented_version_ = surface_.version();
        // The one present marker of the log: whoever reads it finds every
        // present point, and which of them show a new picture.
        if (drawing_log_) drawing_log_->present(repeat);
        // Present refers to the live surface, which later calls draw over; an observer that needs
        // the picture afterwards has to copy it.
        const Present present{index, VirtualClock::present_time(index), surface_, repeat};
        if (current_play_) ++current_play_->presents;
        for (RunObserver* observer : observers_) observer->frame_presented(present);
        platform_.present(surface_, index, present.time_ns);
    }
}

void DisplaySession::set_graphics_mode() {
    platform_.open();
    surface_.fill(0);
    surface_.touch();
    if (drawing_log_) drawing_log_->fill(0);
    cursor_ = {};
}

void DisplaySession::resume_at(std::uint64_t now_ns, TextCursor cursor, std::uint64_t last_poll_ns) {
    // Checked before the screen is taken over. charge_time subtracts the clock's time from last_ns
    // in unsigned arithmetic, so a time beyond last_ns would wrap there and defeat its range
    // check.
    if (now_ns > VirtualClock::last_ns) clock_past_range();
    platform_.open();
    clock_.resume_at(now_ns);
    cursor_ = cursor;
    last_poll_ns_ = last_poll_ns;
}

void DisplaySession::fill_box(float x1, float y1, float x2, float y2, int colour, CallSite site) {
    const Point corner1{to_pixel(x1), to_pixel(y1)};
    const Point corner2{to_pixel(x2), to_pixel(y2)};
    // Only pixels on screen are paid for: corners (-5, -5) and (4, 2) fill 5 by 3, so 15 pixels. A
    // box wholly off screen costs just the call and leaves the version alone, so the next present
    // can still be a repeat.
    const std::uint64_t pixels = rasterise_box(surface_, corner1, corner2, attribute_of(colour));
    if (pixels != 0) {
        surface_.touch();
        if (drawing_log_) drawing_log_->box(corner1, corner2, attribute_of(colour));
    }
    if (call_listener_)
        tell_drawing(operation("fill_box"), {x1, y1, x2, y2}, colour, {corner1.x, corner1.y, corner2.x, corner2.y}, 4,
                     pixels, cost::filled_pixel * pixels, site);
    charge(operation("fill_box"), cost::filled_pixel * pixels);
}

inline std::uint64_t DisplaySession::set_circle(Point centre, int radius, int colour) {
    // Refused before anything is drawn, logged or charged; -1 is the lowest colour let through.
    if (radius < 0 || colour < -1) throw FatalError(illegal_function_call);
    const std::uint64_t points = rasterise_circle(surface_, centre, radius, attribute_of(colour));
    // Most of the rings' late circles lie wholly off screen and change nothing.
    const bool reaches_screen = centre.x + radius >= 0 && centre.x - radius < screen_width && centre.y + radius >= 0 &&
                                centre.y - radius < screen_height;
    if (reaches_screen) {
        surface_.touch();
        if (drawing_log_) drawing_log_->circle(centre, radius, attribute_of(colour));
    }
    // Points off screen are included, so a circle that changes nothing still takes its full time.
    return points;
}

void DisplaySession::draw_circle(float cx, float cy, float radius, int colour, CallSite site) {
    // As draw_line, a listener takes its own road from the start.
    if (call_listener_) [[unlikely]]
        return draw_circle_told(cx, cy, radius, colour, site);
    const Point centre{to_pixel(cx), to_pixel(cy)};
    const std::uint64_t points = set_circle(centre, to_pixel(radius), colour);
    charge(operation("draw_circle"), cost::circle_point * points);
}

void DisplaySession::draw_circle_told(float cx, float cy, float radius, int colour, CallSite site) {
    const Point centre{to_pixel(cx), to_pixel(cy)};
    const int pixel_radius = to_pixel(radius);
    // The charge goes by points visited, not by distinct pixels: radius 0 makes one pass of 8
    // points, all on the centre, and pays for 8.
    const std::uint64_t points = set_circle(centre, pixel_radius, colour);
    tell_drawing(operation("draw_circle"), {cx, cy, radius, 0}, colour, {centre.x, centre.y, pixel_radius, 0}, 3,
                 circle_pixels_set(centre, pixel_radius), cost::circle_point * points, site);
    charge(operation("draw_circle"), cost::circle_point * points);
}

void DisplaySession::clear_screen(CallSite site) {
    surface_.fill(0);
    surface_.touch();
    if (drawing_log_) drawing_log_->fill(0);
    cursor_ = {};
    if (call_listener_)
        tell_drawing(operation("clear_screen"), {}, 0, {}, 0, screen_pixels, cost::filled_pixel * screen_pixels,
                     site);
    charge(operation("clear_screen"), cost::filled_pixel * screen_pixels);
}

void DisplaySession::set_text_cursor(int row, int column, CallSite site) {
    // Moving the cursor changes no pixel, so the surface is not touched. Nothing is logged either,
    // since print_text logs the cursor along with its text.
    place_cursor(cursor_, row, column);
    if (call_listener_) {
        DisplayCall call{operation("set_text_cursor")};
        call.whole = {row, column};
        call.at = {row, column};
        call.at_count = 2;
        tell(call, 0, site);
    }
    charge(operation("set_text_cursor"), 0);
}

void DisplaySession::print_text(std::string_view text, CallSite site) {
    // Logged before printing, because print_at_cursor moves the cursor and the log needs the place
    // where the text starts.
    if (drawing_log_) drawing_log_->text(cursor_, text);
    const TextCursor before = cursor_;
    const PrintWork work = print_at_cursor(surface_, cursor_, text);
    surface_.touch();
    const std::uint64_t work_ns = cost::character * work.characters + cost::text_scroll * work.scrolls;
    if (call_listener_) {
        DisplayCall call{operation("print_text")};
        call.text = text;
        call.before = before;
        const TextCursor first = first_cell(before, text.size());
        call.at = {first.row, first.column, cursor_.row, cursor_.column};
        call.at_count = 4;
        call.pixels = print_pixels_set(before, text.size(), work.scrolls);
        tell(call, work_ns, site);
    }
    charge(operation("print_text"), work_ns);
}

std::string DisplaySession::poll_key(CallSite site) {
    // A key pressed at time T is seen by every poll that starts at or after T.
    if (!keys_sorted_) {
        // Keys before next_key_ have already been moved into the queue, so the sort must leave
        // them out.
        std::stable_sort(scheduled_keys_.begin() + static_cast<std::ptrdiff_t>(next_key_), scheduled_keys_.end(),
                         [](const ScheduledKey& a, const ScheduledKey& b) { return a.at_ns < b.at_ns; });
        keys_sorted_ = true;
    }
    // At time 100, keys due at 90 and 100 enter the queue and one due at 101 waits. They go in
    // ahead of the host keys pumped below.
    while (next_key_ < scheduled_keys_.size() && scheduled_keys_[next_key_].at_ns <= clock_.now())
        keys_.push(std::move(scheduled_keys_[next_key_++].key));
    if (next_key_ == scheduled_keys_.size()) {
        scheduled_keys_.clear();
        next_key_ = 0;
    }
    // Taken before the charge, so it is the time at which the poll starts.
    last_poll_ns_ = clock_.now();
    platform_.pump_events(keys_);
    std::string key = keys_.pop();
    if (call_listener_) {
        DisplayCall call{operation("poll_key")};
        call.text = key;
        tell(call, 0, site);
    }
    charge(operation("poll_key"), 0);
    return key;
}

// A play still running gets no play_ended; observers find it in the timeline with `ended` not set
// by this call. The timeline is completed before they are told, and the exception then unwinds the
// program.
void DisplaySession::end_program() {
    platform_.close();
    if (current_play_) current_play_->end_ns = clock_.now();  // as far as it came; not ended
    timeline_.end_ns = clock_.now();
    timeline_.presents = clock_.presents_taken();
    for (RunObserver* observer : observers_) observer->program_ended(timeline_);
    throw ProgramExit{0};
}

void DisplaySession::count_delay_passes(std::uint64_t passes) {
    if (passes > most_delay_passes)
        throw FatalError(overflow, "count_delay_passes: more passes than one delay_loop can make");
    if (current_play_) current_play_->delay_passes += passes;
    // Goes straight to charge_time, as a pacing loop is not counted among the play's calls. The
    // passes are added first, so they are already in the play when a frame falls due here.
    charge_time(cost::delay_pass * passes);
}

void DisplaySession::begin_play(std::string_view name) {
    // Has to come before the new play is added: emplace_back may move the plays in memory, and
    // current_play_ would then dangle. For the same reason observers should not keep the reference
    // they are given beyond the next play.
    end_play();
    ScenePlay& play = timeline_.plays.emplace_back();
    play.number = static_cast<int>(timeline_.plays.size());
    play.name = name;
    play.start_ns = play.end_ns = clock_.now();
    play.first_frame = clock_.presents_taken() + 1;
    current_play_ = &play;
    for (RunObserver* observer : observers_) observer->play_started(play);
}

void DisplaySession::end_play() {
    // Makes a call without a running play harmless, which begin_play relies on for the first play.
    if (!current_play_) return;
    ScenePlay& play = *current_play_;
    play.end_ns = clock_.now();
    play.ended = true;
    current_play_ = nullptr;
    for (RunObserver* observer : observers_) observer->play_ended(play, surface_);
}

}  // namespace vga
