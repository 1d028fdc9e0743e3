#include "display/session.hpp"

#include <algorithm>

#include "display/costs.hpp"
#include "numeric/numeric.hpp"
#include "numeric/fatal.hpp"
#include "display/raster.hpp"

namespace vga {

void DisplaySession::schedule_key(ScheduledKey key) {
    // Appended now and sorted once when polled: inserting each key in its
    // place would make a long command line of falling times quadratic.
    if (scheduled_keys_.size() > next_key_ && key.at_ns < scheduled_keys_.back().at_ns) keys_sorted_ = false;
    scheduled_keys_.push_back(std::move(key));
}

void DisplaySession::clock_past_range() { throw FatalError(overflow, "the virtual clock would run past its range"); }

void DisplaySession::log_line(Point from, Point to, std::uint8_t attribute) { drawing_log_->line(from, to, attribute); }

void DisplaySession::present_due_frames() {
    while (clock_.present_due()) {
        const std::uint64_t index = clock_.take_present();
        const bool repeat = presented_ && surface_.version() == presented_version_;
        presented_ = true;
        presented_version_ = surface_.version();
        // The one present marker of the log: whoever reads it finds every
        // present point, and which of them show a new picture.
        if (drawing_log_) drawing_log_->present(repeat);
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

void DisplaySession::fill_box(float x1, float y1, float x2, float y2, int colour) {
    const Point corner1{to_pixel(x1), to_pixel(y1)};
    const Point corner2{to_pixel(x2), to_pixel(y2)};
    const std::uint64_t pixels = rasterise_box(surface_, corner1, corner2, attribute_of(colour));
    if (pixels != 0) {
        surface_.touch();
        if (drawing_log_) drawing_log_->box(corner1, corner2, attribute_of(colour));
    }
    charge(operation("fill_box"), cost::filled_pixel * pixels);
}

void DisplaySession::draw_circle(float cx, float cy, float radius, int colour) {
    const Point centre{to_pixel(cx), to_pixel(cy)};
    const int pixel_radius = to_pixel(radius);
    if (pixel_radius < 0 || colour < -1) throw FatalError(illegal_function_call);
    const std::uint64_t points = rasterise_circle(surface_, centre, pixel_radius, attribute_of(colour));
    // Most of the rings' late circles lie wholly off screen and change nothing.
    const bool reaches_screen = centre.x + pixel_radius >= 0 && centre.x - pixel_radius < screen_width &&
                                centre.y + pixel_radius >= 0 && centre.y - pixel_radius < screen_height;
    if (reaches_screen) {
        surface_.touch();
        if (drawing_log_) drawing_log_->circle(centre, pixel_radius, attribute_of(colour));
    }
    charge(operation("draw_circle"), cost::circle_point * points);
}

void DisplaySession::clear_screen() {
    surface_.fill(0);
    surface_.touch();
    if (drawing_log_) drawing_log_->fill(0);
    cursor_ = {};
    charge(operation("clear_screen"), cost::filled_pixel * screen_pixels);
}

void DisplaySession::set_text_cursor(int row, int column) {
    place_cursor(cursor_, row, column);
    charge(operation("set_text_cursor"), 0);
}

void DisplaySession::print_text(std::string_view text) {
    if (drawing_log_) drawing_log_->text(cursor_, text);
    const PrintWork work = print_at_cursor(surface_, cursor_, text);
    surface_.touch();
    charge(operation("print_text"), cost::character * work.characters + cost::text_scroll * work.scrolls);
}

std::string DisplaySession::poll_key() {
    // A key pressed at time T is seen by every poll that starts at or after T.
    if (!keys_sorted_) {
        std::stable_sort(scheduled_keys_.begin() + static_cast<std::ptrdiff_t>(next_key_), scheduled_keys_.end(),
                         [](const ScheduledKey& a, const ScheduledKey& b) { return a.at_ns < b.at_ns; });
        keys_sorted_ = true;
    }
    while (next_key_ < scheduled_keys_.size() && scheduled_keys_[next_key_].at_ns <= clock_.now())
        keys_.push(std::move(scheduled_keys_[next_key_++].key));
    if (next_key_ == scheduled_keys_.size()) {
        scheduled_keys_.clear();
        next_key_ = 0;
    }
    last_poll_ns_ = clock_.now();
    platform_.pump_events(keys_);
    std::string key = keys_.pop();
    charge(operation("poll_key"), 0);
    return key;
}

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
    charge_time(cost::delay_pass * passes);
}

void DisplaySession::begin_play(std::string_view name) {
    end_play();
    ScenePlay& play = timeline_.plays.emplace_back();
    play.number = static_cast<int>(timeline_.plays.size());
    play.name = name;
    play.start_ns = play.end_ns = clock_.now();
    current_play_ = &play;
    for (RunObserver* observer : observers_) observer->play_started(play);
}

void DisplaySession::end_play() {
    if (!current_play_) return;
    ScenePlay& play = *current_play_;
    play.end_ns = clock_.now();
    play.ended = true;
    current_play_ = nullptr;
    for (RunObserver* observer : observers_) observer->play_ended(play, surface_);
}

}  // namespace vga
