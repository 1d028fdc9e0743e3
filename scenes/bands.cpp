// Rising bands: a striped band as wide as the screen rises one row per frame
// from below the bottom edge to above the top, with a black box under it, so
// it wipes the screen to colour 0 from the bottom up. Played twice; every
// play starts from its own values.
#include <array>

#include "display/display.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr int stripe_colour = 8;
constexpr int light_line_colour = 7;
constexpr int bright_line_colour = 20;  // above the palette: shows as 15

// One call of a frame. Every call runs from band_left to band_right; the
// first point's y is band_top less `first_rise`, the second point's y is
// band_bottom (a box) or band_top (a line) less `second_rise`.
struct BandCall {
    enum Kind { box, line } kind;
    int first_rise;
    int second_rise;
    int colour;
};

// The calls of one frame, in order: four stripes of a box and two lines,
// then the black box below the band, which keeps wiped whatever the band
// has passed over.
constexpr std::array<BandCall, 13> band_calls{{
    {BandCall::box, 40, 40, stripe_colour},
    {BandCall::line, 38, 38, light_line_colour},
    {BandCall::line, 36, 36, bright_line_colour},
    {BandCall::box, 35, 35, stripe_colour},
    {BandCall::line, 33, 33, light_line_colour},
    {BandCall::line, 31, 31, bright_line_colour},
    {BandCall::box, 30, 30, stripe_colour},
    {BandCall::line, 28, 28, light_line_colour},
    {BandCall::line, 26, 26, bright_line_colour},
    {BandCall::box, 25, 25, stripe_colour},
    {BandCall::line, 23, 23, light_line_colour},
    {BandCall::line, 21, 21, bright_line_colour},
    {BandCall::box, 20, 20, erase_colour},
}};
}  // namespace

void play_bands() {
    Single band_bottom = 640;
    Single band_top = 630;
    Single band_right = 640;
    Single band_left = 0;

    while (band_bottom >= 0) {
        delay_loop(10000);
        for (const BandCall& call : band_calls) {
            if (call.kind == BandCall::box) {
                fill_box(band_left, band_top - call.first_rise, band_right, band_bottom - call.second_rise,
                         call.colour);
            } else {
                draw_line(band_left, band_top - call.first_rise, band_right, band_top - call.second_rise, call.colour);
            }
        }
        band_top = band_top - 1;
        band_bottom = band_bottom - 1;
    }
}

}  // namespace vga
