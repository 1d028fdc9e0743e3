#include "display/session.hpp"

#include <algorithm>

#include "display/costs.hpp"
#include "numeric/fatal.hpp"
#include "display/raster.hpp"

namespace vga {

void Display::schedule_key(ScheduledKey key) {
    const auto later = std::upper_bound(scheduled_keys_.begin(), scheduled_keys_.end(), key.at_ns,
                                        [](std::uint64_t at, const ScheduledKey& k) { return at < k.at_ns; });
    scheduled_keys_.insert(later, std::move(key));
}

PlayFigures* Display::current_play() { return in_play_ ? &plays_.back() : nullptr; }

void Display::charge_time(std::uint64_t ns) {
    clock_.advance(ns);
    while (clock_.present_due()) {
        const std::uint64_t index = clock_.take_present();
        if (PlayFigures* play = current_play()) ++play->presents;
        for (RunObserver* observer : observers_) observer->frame_presented(surface_);
        platform_.present(surface_, index, VirtualClock::present_time(index));
    }
}

void Display::charge(Operation operation, std::uint64_t ns) {
    if (PlayFigures* play = current_play()) ++play->calls[static_cast<std::size_t>(operation)];
    charge_time(ns);
}

void Display::set_graphics_mode() {
    platform_.open();
    surface_.fill(0);
    surface_.touch();
    cursor_ = {};
}

void Display::draw_line(float x1, float y1, float x2, float y2, int colour) {
    const Point from{to_pixel(x1), to_pixel(y1)};
    const Point to{to_pixel(x2), to_pixel(y2)};
    const std::uint64_t pixels = rasterise_line(surface_, from, to, attribute_of(colour));
    if (pixels != 0) surface_.touch();
    charge(Operation::draw_line, cost::call + cost::line_pixel * pixels);
}

void Display::fill_box(float x1, float y1, float x2, float y2, int colour) {
    const Point corner1{to_pixel(x1), to_pixel(y1)};
    const Point corner2{to_pixel(x2), to_pixel(y2)};
    const std::uint64_t pixels = rasterise_box(surface_, corner1, corner2, attribute_of(colour));
    if (pixels != 0) surface_.touch();
    charge(Operation::fill_box, cost::call + cost::filled_pixel * pixels);
}

void Display::draw_circle(float cx, float cy, float radius, int colour) {
    const Point centre{to_pixel(cx), to_pixel(cy)};
    const int pixel_radius = to_pixel(radius);
    if (pixel_radius < 0 || colour < -1) throw FatalError(illegal_function_call);
    const std::uint64_t points = rasterise_circle(surface_, centre, pixel_radius, attribute_of(colour));
    // Most of the rings' late circles lie wholly off screen and change nothing.
    const bool reaches_screen = centre.x + pixel_radius >= 0 && centre.x - pixel_radius < screen_width &&
                                centre.y + pixel_radius >= 0 && centre.y - pixel_radius < screen_height;
    if (reaches_screen) surface_.touch();
    charge(Operation::draw_circle, cost::call + cost::circle_point * points);
}

void Display::clear_screen() {
    surface_.fill(0);
    surface_.touch();
    cursor_ = {};
    charge(Operation::clear_screen, cost::call + cost::filled_pixel * screen_pixels);
}

void Display::set_text_cursor(int row, int column) {
    place_cursor(cursor_, row, column);
    charge(Operation::set_text_cursor, cost::call);
}

void Display::print_text(std::string_view text) {
    const PrintWork work = print_at_cursor(surface_, cursor_, text);
    surface_.touch();
    charge(Operation::print_text, cost::call + cost::character * work.characters + cost::text_scroll * work.scrolls);
}

std::string Display::poll_key() {
    // A key pressed at time T is seen by every poll that starts at or after T.
    auto due = scheduled_keys_.begin();
    while (due != scheduled_keys_.end() && due->at_ns <= clock_.now()) keys_.push(std::move((due++)->key));
    scheduled_keys_.erase(scheduled_keys_.begin(), due);
    platform_.pump_events(keys_);
    std::string key = keys_.pop();
    charge(Operation::poll_key, cost::call);
    return key;
}

void Display::end_program() {
    platform_.close();
    for (RunObserver* observer : observers_) observer->program_ended();
    throw ProgramExit{0};
}

void Display::count_delay_passes(std::uint64_t passes) {
    if (PlayFigures* play = current_play()) play->delay_passes += passes;
    charge_time(cost::delay_pass * passes);
}

void Display::begin_play(std::string_view name) {
    end_play();
    plays_.push_back({});
    plays_.back().name = name;
    in_play_ = true;
    play_start_ns_ = clock_.now();
}

void Display::end_play() {
    if (!in_play_) return;
    PlayFigures& play = plays_.back();
    play.virtual_ns = clock_.now() - play_start_ns_;
    in_play_ = false;
    for (RunObserver* observer : observers_) observer->play_ended(play, surface_);
}

}  // namespace vga
