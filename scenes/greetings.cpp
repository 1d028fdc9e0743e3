// Greetings list: twenty pointer texts on a column that swings with the sine
// of the row, and after every odd row's pointer a greeting name, which lands
// at column 1 of the row below because every print ends with a line break.
#include <array>
#include <string_view>

#include "display/display.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr std::string_view pointer_text = "<---Greets";

struct Greeting {
    int row;
    std::string_view text;  // code page 437 bytes
};

constexpr std::array<Greeting, 10> greetings{{
    {1, "Tavlokk"},
    {3, "Gl0wm4th"},
    {5, "Pru7"},
    {7, "Tvarpunga"},
    {9, "Hummtrasket"},
    {11, "Vrakk"},
    {13, "All ppl at Kvisthorn 2003"},
    {15, "QXT"},
    {17, "Wobbeltorn"},
    {19, "R6t2k\x81vva"},  // 0x81 is the u with diaeresis in code page 437
}};
}  // namespace

void play_greetings() {
    Single greet_row;
    counted_loop(greet_row, 1, 20, 1, [&] {
        delay_loop(200000);
        // floor, not truncation: negative sines must move left by a whole column.
        set_text_cursor(to_integer(greet_row), to_integer(floor_of(sine(greet_row) * 10) + 30));
        print_text(pointer_text);
        for (const Greeting& greeting : greetings) {
            if (greet_row == greeting.row) print_text(greeting.text);
        }
    });
}

}  // namespace vga
