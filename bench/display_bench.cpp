// The cost of each drawing operation on the surface, with the shapes the
// scenes draw most.
#include <benchmark/benchmark.h>

#include "display/raster.hpp"
#include "display/text.hpp"

namespace {

using vga::Point;

void line_short(benchmark::State& state) {  // the looping curves: a pixel or two
    vga::Surface surface;
    for (auto _ : state) benchmark::DoNotOptimize(vga::rasterise_line(surface, {150, 126}, {150, 125}, 4));
}
BENCHMARK(line_short);

void line_chord(benchmark::State& state) {  // the knot: chords of about 64 pixels
    vga::Surface surface;
    for (auto _ : state) benchmark::DoNotOptimize(vga::rasterise_line(surface, {370, 290}, {420, 250}, 15));
}
BENCHMARK(line_chord);

void line_clipped(benchmark::State& state) {  // the tunnel's near layers reach far off screen
    vga::Surface surface;
    for (auto _ : state) benchmark::DoNotOptimize(vga::rasterise_line(surface, {-300, 890}, {970, -170}, 2));
}
BENCHMARK(line_clipped);

void box_full_screen(benchmark::State& state) {
    vga::Surface surface;
    for (auto _ : state) benchmark::DoNotOptimize(vga::rasterise_box(surface, {0, 0}, {640, 480}, 0));
}
BENCHMARK(box_full_screen);

void circle_radius(benchmark::State& state) {  // the rings: radii 0..300, often partly off screen
    vga::Surface surface;
    const int radius = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(vga::rasterise_circle(surface, {500, 240}, radius, 15));
}
BENCHMARK(circle_radius)->Arg(30)->Arg(300);

void circle_off_screen(benchmark::State& state) {  // the last 210 frames of the rings
    vga::Surface surface;
    for (auto _ : state) benchmark::DoNotOptimize(vga::rasterise_circle(surface, {1100, 240}, 300, 15));
}
BENCHMARK(circle_off_screen);

void print_banner(benchmark::State& state) {
    vga::Surface surface;
    for (auto _ : state) {
        vga::TextCursor cursor;
        benchmark::DoNotOptimize(vga::print_at_cursor(
            surface, cursor,
            "Who cares about optimized code? if u imagine some gabbermusic u will understand the flicker ;)"));
    }
}
BENCHMARK(print_banner);

void print_scrolling(benchmark::State& state) {
    vga::Surface surface;
    for (auto _ : state) {
        vga::TextCursor cursor{29, 1};
        benchmark::DoNotOptimize(vga::print_at_cursor(surface, cursor, "<---Greets"));
    }
}
BENCHMARK(print_scrolling);

}  // namespace
