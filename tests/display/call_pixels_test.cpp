// The pixels one call set, each counted once: a circle's against the
// pixels it changes on an empty screen, wherever it lies; a print's and its
// first cell on the cases of the text rules; and which pixels a call told
// to a listener set, against what the session's own drawing changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/call_pixels.hpp"
#include "display/session.hpp"

namespace vga {
namespace {

std::uint64_t changed_by_circle(Point centre, int radius) {
    Surface surface;
    surface.fill(0);
    rasterise_circle(surface, centre, radius, 1);
    std::uint64_t changed = 0;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) changed += surface.at(x, y);
    return changed;
}

TEST(CallPixels, ACircleCountsEachPixelItSetsOnce) {
    // Small radii meet every way the walk can end (on the diagonal, or one
    // past it); the centres put the circle inside, across each edge and
    // corner, and wholly off the screen.
    const Point centres[] = {{320, 240}, {0, 0}, {639, 479}, {-3, 240}, {320, 482}, {5, 470}, {800, 240}, {-50, -50}};
    for (const Point centre : centres) {
        for (int radius = 0; radius <= 40; ++radius) {
            SCOPED_TRACE(testing::Message() << "centre " << centre.x << ", " << centre.y << " radius " << radius);
            EXPECT_EQ(circle_pixels_set(centre, radius), changed_by_circle(centre, radius));
        }
    }
    for (const int radius : {100, 255, 300, 1000}) {
        SCOPED_TRACE(radius);
        EXPECT_EQ(circle_pixels_set({320, 240}, radius), changed_by_circle({320, 240}, radius));
        EXPECT_EQ(circle_pixels_set({800, 240}, radius), changed_by_circle({800, 240}, radius));
    }
    EXPECT_EQ(circle_pixels_set({100, 100}, 0), 1u);
    EXPECT_EQ(circle_pixels_set({100, 100}, 1), 4u);
}

TEST(CallPixels, APrintCountsItsCellsAndTheRowsItScrolled) {
    constexpr std::uint64_t cell = 8 * 16;
    constexpr std::uint64_t region = 640 * 464;
    struct Case {
        TextCursor before;
        std::size_t length;
        TextCursor first;
        std::uint64_t pixels;
    };
    const Case cases[] = {
        // 94 characters from (1, 1): row 1 full, 14 on row 2; no scroll.
        {{1, 1}, 94, {1, 1}, 94 * cell},
        // Longer than the rest of the row: a line break first.
        {{1, 75}, 10, {2, 1}, 10 * cell},
        // Just fits the rest of the row.
        {{1, 75}, 6, {1, 75}, 6 * cell},
        {{5, 10}, 0, {5, 10}, 0},
        // From row 29 the closing line break scrolls rows 1 to 29.
        {{29, 1}, 5, {29, 1}, region},
        // The break first from row 29 scrolls, and the text stays on row 29.
        {{29, 78}, 5, {29, 1}, region},
        // On row 30, outside the scrolling region: its characters count too.
        {{30, 76}, 5, {30, 76}, region + 5 * cell},
        {{30, 1}, 85, {30, 1}, region + 80 * cell},
        // Too long for row 30's rest: the break first leaves row 30 untouched.
        {{30, 76}, 6, {29, 1}, region},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.row << ", " << c.before.column << " length " << c.length);
        const TextCursor first = first_cell(c.before, c.length);
        EXPECT_EQ(first.row, c.first.row);
        EXPECT_EQ(first.column, c.first.column);
        // The scrolls as the print makes them.
        Surface surface;
        TextCursor cursor = c.before;
        const PrintWork work = print_at_cursor(surface, cursor, std::string(c.length, 'x'));
        EXPECT_EQ(print_pixels_set(c.before, c.length, work.scrolls), c.pixels);
    }
}

class QuietPlatform final : public Platform {
public:
    void open() override {}
    void present(const Surface&, std::uint64_t, std::uint64_t) override {}
    void close() override {}
};

// Each call as told, its text kept, with the screen before and after it.
class KeptCalls final : public CallListener {
public:
    explicit KeptCalls(const DisplaySession& display) : display_(display), last_(display.surface()) {}
    void called(const DisplayCall& call) override {
        Kept& kept = calls.emplace_back(call);
        kept.text = call.text;
        kept.before = last_;
        kept.after = last_ = display_.surface();
    }
    struct Kept {
        explicit Kept(const DisplayCall& told) : call(told) {}
        DisplayCall call;
        std::string text;
        Surface before, after;
        DisplayCall told() const {
            DisplayCall again = call;
            again.text = text;
            return again;
        }
    };
    std::vector<Kept> calls;

private:
    const DisplaySession& display_;
    Surface last_;
};

TEST(CallPixels, ACallSetsThePixelsItsDrawingChanged) {
    // Every call draws a colour that no pixel it reaches holds yet, so the
    // pixels it set are those that changed; lines, a circle and a box
    // across the edges, texts across a line break.
    QuietPlatform platform;
    DisplaySession display(platform);
    display.set_graphics_mode();
    display.fill_box(0, 0, 639, 479, 4);
    KeptCalls kept(display);
    display.listen_to_calls(&kept);
    display.draw_line(-20, 10, 700, 300, 1);
    display.draw_line(600, 470, 600, 490, 2);
    display.draw_circle(630, 20, 40, 5);
    display.draw_circle(100, 400, 0, 6);
    display.fill_box(600, -5, 700, 30, 3);
    display.set_text_cursor(3, 75);
    display.print_text("Hello, world");
    display.poll_key();
    for (const KeptCalls::Kept& call : kept.calls) {
        const DisplayCall told = call.told();
        SCOPED_TRACE(operation_table[told.operation.index].name);
        std::uint64_t set = 0;
        for (int y = 0; y < screen_height; ++y) {
            for (int x = 0; x < screen_width; ++x) {
                const bool changed = call.before.at(x, y) != call.after.at(x, y);
                ASSERT_EQ(sets_pixel(told, {x, y}), changed) << x << ", " << y;
                set += changed;
            }
        }
        EXPECT_EQ(set, told.pixels);
    }
}

TEST(CallPixels, AClearedScreenOrAScrollSetsWhatItCovers) {
    QuietPlatform platform;
    DisplaySession display(platform);
    display.set_graphics_mode();
    KeptCalls kept(display);
    display.listen_to_calls(&kept);
    display.set_text_cursor(29, 1);
    display.print_text("x");  // its line break scrolls rows 1 to 29
    display.set_text_cursor(30, 3);
    display.print_text("y");  // on row 30, below the scrolling region
    display.clear_screen();
    const DisplayCall scrolled = kept.calls[1].told();
    const DisplayCall below = kept.calls[3].told();
    const DisplayCall cleared = kept.calls[4].told();
    struct Case {
        const DisplayCall& call;
        Point pixel;
        bool set;
    };
    const Case cases[] = {
        {scrolled, {0, 0}, true},      {scrolled, {639, 463}, true}, {scrolled, {0, 464}, false},
        {below, {16, 464}, true},      {below, {23, 479}, true},     {below, {24, 464}, false},
        {below, {16, 463}, true},  // the break after it scrolled the rows above
        {cleared, {0, 0}, true},       {cleared, {639, 479}, true},
        {cleared, {640, 0}, false},    {cleared, {0, -1}, false},  // off the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(sets_pixel(c.call, c.pixel), c.set)
            << operation_table[c.call.operation.index].name << " " << c.pixel.x << ", " << c.pixel.y;
}

}  // namespace
}  // namespace vga
