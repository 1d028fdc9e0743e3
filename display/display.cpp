// The free display operations the scenes call, on the DisplaySession
// installed on the calling thread: a door may play a path on a thread of
// its own (a producer ahead of the pace) while another thread plays another.
#include "display/display.hpp"

#include "display/session.hpp"
#include "numeric/numeric.hpp"

namespace vga {

namespace {
// A hidden global on purpose: the scenes are plain code over free
// operations, with no session to hand down through every formula and loop,
// so the operations find it here. One per thread, because a door may play a
// path on a thread of its own (the producer) while another plays on another.
thread_local DisplaySession* installed = nullptr;
DisplaySession& display() { return *installed; }
}  // namespace

void install_display(DisplaySession* display) { installed = display; }

void set_graphics_mode() { display().set_graphics_mode(); }

void draw_line(Coordinate x1, Coordinate y1, Coordinate x2, Coordinate y2, int colour, CallSite site) {
    display().draw_line(single(x1), single(y1), single(x2), single(y2), colour, site);
}

void fill_box(Coordinate x1, Coordinate y1, Coordinate x2, Coordinate y2, int colour, CallSite site) {
    display().fill_box(single(x1), single(y1), single(x2), single(y2), colour, site);
}

void draw_circle(Coordinate cx, Coordinate cy, Coordinate radius, int colour, CallSite site) {
    display().draw_circle(single(cx), single(cy), single(radius), colour, site);
}

void clear_screen(CallSite site) { display().clear_screen(site); }
void set_text_cursor(int row, int column, CallSite site) { display().set_text_cursor(row, column, site); }
void print_text(std::string_view text, CallSite site) { display().print_text(text, site); }
std::string poll_key(CallSite site) { return display().poll_key(site); }
void end_program() { display().end_program(); }
void delay_loop(extended limit) { display().count_delay_passes(run_delay_passes(limit)); }
void begin_scene_play(std::string_view name) { display().begin_play(name); }
void end_scene_play() { display().end_play(); }

}  // namespace vga
