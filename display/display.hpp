// The display services the scenes call: one implicit 640 x 480, 16-colour
// surface with a text grid on it, and the keyboard queue. Every operation
// finishes before it returns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "display/call_site.hpp"
#include "numeric/numeric.hpp"

namespace vga {

// Each operation of the table (display/operations.hpp) takes, as its last
// argument, the line of code that called it (display/call_site.hpp): the
// scenes leave it out, and whoever listens to the calls reads it.

// The errors: an operation given an argument outside its limits stops the
// program by throwing FatalError with the fixed message "Overflow" or
// "Illegal function call", before it draws or charges anything.

// Selects the graphics mode: every pixel 0, the text cursor at row 1, column 1.
// Stops with "Illegal function call" when the host cannot show the mode.
void set_graphics_mode();

// Coordinates and radii are rounded to single precision on hand-over, then
// to the nearest pixel (ties to even); a pixel outside -32768..32767 (and
// not-a-number) stops with "Overflow". Colour -1 is 15; otherwise the low 8
// bits are the attribute and anything above 15 draws as 15.
void draw_line(Coordinate x1, Coordinate y1, Coordinate x2, Coordinate y2, int colour,
               CallSite site = CallSite::here());
void fill_box(Coordinate x1, Coordinate y1, Coordinate x2, Coordinate y2, int colour,
              CallSite site = CallSite::here());
// Besides "Overflow": a negative radius, or a colour below -1, stops with
// "Illegal function call".
void draw_circle(Coordinate cx, Coordinate cy, Coordinate radius, int colour, CallSite site = CallSite::here());
void clear_screen(CallSite site = CallSite::here());

// Text on the 80 x 30 grid of 8 x 16 cells, rows and columns from 1. A row
// outside 1..30 or a column outside 1..80 stops with "Illegal function call".
void set_text_cursor(int row, int column, CallSite site = CallSite::here());
void print_text(std::string_view text, CallSite site = CallSite::here());

// One pending key: its character, or code 0 and its scan code; empty when
// no key is pending. Never waits.
std::string poll_key(CallSite site = CallSite::here());

// Restores the start-up display and ends the program with status 0.
[[noreturn]] void end_program();

// The pacing delay: limit + 1 empty passes that take real time (see
// run_delay_passes), each charged to the virtual clock. A limit of 2^24 or
// more, once in single precision, would never end: it stops with "Overflow".
void delay_loop(extended limit);

// Marks where one play of a scene begins and ends, for snapshots and stats.
void begin_scene_play(std::string_view name);
void end_scene_play();

}  // namespace vga
