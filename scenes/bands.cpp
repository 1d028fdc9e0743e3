// Rising bands: a striped band as wide as the screen rises one row per frame
// from below the bottom edge to above the top, with a black box under it, so
// it wipes the screen to colour 0 from the bottom up. Played twice; every
// play starts from its own values.
#include "display/display.hpp"
#include "scenes/scenes.hpp"

namespace vga {

namespace {
constexpr int stripe_colour = 8;
constexpr int light_line_colour = 7;
constexpr int bright_line_colour = 20;  // above the palette: shows as 15
constexpr int wipe_colour = 0;
}  // namespace

void play_bands() {
    Single band_bottom = 640;
    Single band_top = 630;
    Single band_right = 640;
    Single band_left = 0;

    while (band_bottom >= 0) {
        delay_loop(10000);

        fill_box(band_left, band_top - 40, band_right, band_bottom - 40, stripe_colour);
        draw_line(band_left, band_top - 38, band_right, band_top - 38, light_line_colour);
        draw_line(band_left, band_top - 36, band_right, band_top - 36, bright_line_colour);
        fill_box(band_left, band_top - 35, band_right, band_bottom - 35, stripe_colour);
        draw_line(band_left, band_top - 33, band_right, band_top - 33, light_line_colour);
        draw_line(band_left, band_top - 31, band_right, band_top - 31, bright_line_colour);
        fill_box(band_left, band_top - 30, band_right, band_bottom - 30, stripe_colour);
        draw_line(band_left, band_top - 28, band_right, band_top - 28, light_line_colour);
        draw_line(band_left, band_top - 26, band_right, band_top - 26, bright_line_colour);
        fill_box(band_left, band_top - 25, band_right, band_bottom - 25, stripe_colour);
        draw_line(band_left, band_top - 23, band_right, band_top - 23, light_line_colour);
        draw_line(band_left, band_top - 21, band_right, band_top - 21, bright_line_colour);
        // Black below the band: whatever it has passed over stays wiped.
        fill_box(band_left, band_top - 20, band_right, band_bottom - 20, wipe_colour);

        band_top = band_top - 1;
        band_bottom = band_bottom - 1;
    }
}

}  // namespace vga
