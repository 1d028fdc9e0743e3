// The window's on-screen display: its words, and what it draws over the
// bottom of the picture and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/window_osd.hpp"

namespace vga {
namespace {

// A frame of the squares, the path's end known.
BarState squares_frame() {
    BarState state;
    state.scene = "squares";
    state.frame = 5012;
    state.time_ns = 83'533'333'333;
    state.total_ns = 146'826'926'360;
    state.total_known = true;
    state.ticks = {{"rings", 1, 0}, {"spokes", 1027, 17'109'400'000}, {"squares", 2407, 40'085'691'000}};
    return state;
}

TEST(WindowOsd, WordsNameTheSceneTheTimeAndTheFrame) {
    BarState state = squares_frame();
    OsdWords words = osd_words(state);
    EXPECT_EQ(words.left, "squares");
    EXPECT_EQ(words.middle, "1:23.53 / 2:26.83");  // the demo's length, rounded as everywhere
    EXPECT_EQ(words.right, "frame 5012");

    state.speed = 0.5L;
    words = osd_words(state);
    EXPECT_EQ(words.right, "x0.5  frame 5012");

    // Paused, the speed still shows.
    state.paused = true;
    EXPECT_EQ(osd_words(state).right, "paused  x0.5  frame 5012");
}

TEST(WindowOsd, DrawsOnlyTheBarAtTheBottom) {
    Surface picture;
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
            text_pixels += picture.at(x, y) == 15;
            marks += picture.at(x, y) == 14;
        }
    }
    EXPECT_GT(text_pixels, 100);
    EXPECT_GT(marks, 0);
}

}  // namespace
}  // namespace vga
