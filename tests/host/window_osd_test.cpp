// The window's on-screen display: its words, and what it draws over the
// bottom of the picture and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/window_osd.hpp"

namespace vga {
namespace {

TEST(WindowOsd, ClockTextIsMinutesSecondsAndCentiseconds) {
    struct Case {
        std::uint64_t ns;
        const char* text;
    };
    // Centiseconds are cut off, not rounded: 59'999'999'999 ns stays at 0:59.99. Minutes do not
    // carry into hours, so 3600 s reads 60:00.00.
    const Case cases[] = {
        {0, "0:00.00"},
        {9'999'999, "0:00.00"},
        {10'000'000, "0:00.01"},
        {59'999'999'999, "0:59.99"},
        {60'000'000'000, "1:00.00"},
        {83'456'000'000, "1:23.45"},
        {146'815'000'000, "2:26.81"},
        {3'600'000'000'000, "60:00.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(clock_text(c.ns), c.text) << c.ns;
}

// A frame of the squares, the path's end known.
OsdState squares_frame() {
    OsdState state;
    state.scene = "squares";
    state.frame = 5012;
    state.time_ns = 83'533'333'333;
    state.end_ns = 146'815'000'000;
    state.end_known = true;
    state.play_starts_ns = {0, 17'000'000'000, 80'000'000'000};
    return state;
}

TEST(WindowOsd, WordsNameTheSceneTheTimeAndTheFrame) {
    OsdState state = squares_frame();
    OsdWords words = osd_words(state);
    EXPECT_EQ(words.left, "squares");
    EXPECT_EQ(words.middle, "1:23.53 / 2:26.81");
    EXPECT_EQ(words.right, "frame 5012");

    // end_ns still holds its old value; the cleared flag alone turns the end into dots.
    state.end_known = false;
    state.speed = 0.5L;
    words = osd_words(state);
    EXPECT_EQ(words.middle, "1:23.53 / ...");
    EXPECT_EQ(words.right, "x0.5  frame 5012");

    // The speed is still 0.5 here, so a pause hides it.
    state.paused = true;
    EXPECT_EQ(osd_words(state).right, "paused  frame 5012");
}

TEST(WindowOsd, DrawsOnlyTheBarAtTheBottom) {
    Surface picture;
    // Colour 4 marks untouched pixels: none may change above the bar and none may remain inside
    // it. The bar itself must therefore not draw with 4.
    picture.fill(4);
    draw_osd(picture, squares_frame());
    const int bar_top = screen_height - osd_height;
    for (int y = 0; y < bar_top; ++y)
        ASSERT_TRUE(std::all_of(picture.row(y), picture.row(y) + screen_width, [](std::uint8_t a) { return a == 4; }))
            << "row " << y;
    int text_pixels = 0, marks = 0;
    for (int y = bar_top; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            EXPECT_NE(picture.at(x, y), 4) << x << ", " << y;  // the bar covers the picture
            // Each comparison adds 0 or 1, counting the pixels of colours 15 and 14.
            text_pixels += picture.at(x, y) == 15;
            marks += picture.at(x, y) == 14;
        }
    }
    // The limits are loose, so changes to the lettering or the layout need not break the test.
    EXPECT_GT(text_pixels, 100);
    EXPECT_GT(marks, 0);
}

}  // namespace
}  // namespace vga
