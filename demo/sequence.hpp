// The spine of the demo: the graphics mode, the scenes in their fixed order
// with the skip key, and the end of the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "display/text.hpp"
#include "scenes/scenes.hpp"

namespace vga {

class DisplaySession;

// The plays of the path without the skip, by their index in it.
namespace demo_play {
inline constexpr std::size_t rings = 0, spokes = 1, bands = 2, squares = 3, greetings = 4, curves = 5, banner = 6,
                             bands_again = 7, tunnel = 8;
}  // namespace demo_play

// A place of the path without the skip where the demo can be taken up
// again: the start of a scene play, or of a round of the curves, with what
// the path carries there. The default is the program's start.
struct DemoPlace {
    std::size_t play = demo_play::rings;  // the play's index in that path (demo_play)
    int round = 0;         // the curves' round it begins with, from 0
    std::uint64_t clock_ns = 0;
    TextCursor cursor;
    std::uint64_t last_poll_ns = 0;
    SharedVariables shared{};
    // The first frame each of whose pixels the path drew after this place:
    // from there on, a run taken up here shows the path's frames.
    std::uint64_t whole_from = 0;
};

// Told as each scene play begins, with its index and the shared variables.
using PlayWatch = std::function<void(std::size_t play, const SharedVariables& shared)>;

// Where a run of the demo begins, and who watches its plays begin.
struct DemoStart {
    DemoPlace place;
    PlayWatch watch;
};

// Plays the demo on the installed display from `start` (the whole demo by
// default) and ends with end_program, so it never returns normally. Taken
// up at a later place, the installed display must have resumed there.
[[noreturn]] void play_demo(const DemoStart& start = {});

// Whether a key that a poll of the demo reads may change what it draws:
// only the skip key does; every other key is read and dropped.
bool changes_path(const std::string& key);

// Installs `display`, plays the demo on it and returns the exit status the
// program ended with. Fatal errors pass through as FatalError.
int run_demo(DisplaySession& display);
// The same from `start`: at a later place, the display resumes there first.
int run_demo_from(DisplaySession& display, const DemoStart& start);

}  // namespace vga

// Where run_demo_from catches the end of the program: with C linkage, so
// that the web build can name it plainly among the only functions that
// catch exceptions (web/CMakeLists.txt).
extern "C" int vga_run_demo_caught(vga::DisplaySession& display, const vga::DemoStart& start);

namespace vga {

}  // namespace vga
