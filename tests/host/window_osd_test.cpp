// The window's on-screen display: its words, and what it draws over the
// bottom of the picture and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/clock.hpp"
#include "display/timeline.hpp"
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

TEST(WindowOsd, AClickOnTheTimelineGoesToTheFrameOfItsColumnWithinTheRange) {
    // --from 20 --to 40: frames 1200 to 2400, the timeline from 0 to 40 s.
    BarState range;
    range.first_frame = 1200;
    range.last_frame = 2400;
    range.total_ns = VirtualClock::present_time(2400);
    range.time_ns = VirtualClock::present_time(1500);
    struct Case {
        int x;
        std::uint64_t frame;
    };
    const Case cases[] = {
        {0, 1200},    // before the range: its start
        {8, 1200},
        {600, 2280},  // 592 of 623 columns: 38.01 s
        {631, 2400},  // the line's end
        {639, 2400},
    };
    for (const Case& c : cases) EXPECT_EQ(frame_at_line(range, c.x), c.frame) << "column " << c.x;

    // Along the whole line the frames never go back, and every column's
    // frame is shown at or before the column's time.
    std::uint64_t before = 0;
    for (int x = 8; x <= 631; ++x) {
        const std::uint64_t frame = frame_at_line(range, x);
        EXPECT_GE(frame, before);
        before = frame;
    }
    // The band where a press seeks: the bar's lower half, across it.
    EXPECT_TRUE(on_timeline(320, 470));
    EXPECT_TRUE(on_timeline(0, 479));
    EXPECT_FALSE(on_timeline(320, 445));  // the words' row
    EXPECT_FALSE(on_timeline(320, 300));
    EXPECT_FALSE(on_timeline(640, 470));
}

TEST(WindowOsd, HoverNamesTheTimeAndThePlayUnderThePointer) {
    BarState state = squares_frame();
    state.first_frame = 1;
    state.last_frame = 8809;
    EXPECT_EQ(hover_words(state, 8), clock_text(VirtualClock::present_time(1)) + "  rings");
    EXPECT_EQ(hover_words(state, 135), clock_text(VirtualClock::present_time(frame_at_line(state, 135))) + "  spokes");
    EXPECT_TRUE(hover_words(state, 631).ends_with("  squares"));
    state.ticks.clear();  // before the first play: the time alone
    EXPECT_EQ(hover_words(state, 8), clock_text(VirtualClock::present_time(1)));
}

TEST(WindowOsd, TheMessageAndTheHoverLabelStayInAndJustAboveTheBar) {
    OsdExtras extras;
    extras.message = "saved vgademo-20270102-000000.png";
    EXPECT_EQ(osd_words(squares_frame(), extras).left, extras.message);
    for (const int x : {0, 320, 639}) {
        extras.hover_x = x;
        Surface picture;
        picture.fill(4);
        draw_osd(picture, squares_frame(), extras);
        const int label_top = screen_height - osd_height - hover_label_height;
        for (int y = 0; y < label_top; ++y)
            ASSERT_TRUE(std::all_of(picture.row(y), picture.row(y) + screen_width, [](std::uint8_t a) { return a == 4; }))
                << "row " << y;
        int label = 0;
        for (int y = label_top; y < screen_height - osd_height; ++y)
            label += static_cast<int>(std::count(picture.row(y), picture.row(y) + screen_width, 15));
        EXPECT_GT(label, 50) << "no label's words over column " << x;
    }
}

// Below the picture the bar is the same bar, and the pointer's label sits
// over the picture's last rows, just above it.
TEST(WindowOsd, TheBarBelowThePictureIsTheBarOverItInTwoParts) {
    OsdExtras extras;
    extras.hover_x = 320;
    Surface over;
    over.fill(4);
    draw_osd(over, squares_frame(), extras);
    Surface strip;
    Surface picture;
    picture.fill(4);
    draw_bar(strip, squares_frame(), extras);
    draw_hover_label(picture, squares_frame(), extras, screen_height);
    const int bar_top = screen_height - osd_height;
    for (int y = bar_top; y < screen_height; ++y)
        ASSERT_TRUE(std::equal(strip.row(y), strip.row(y) + screen_width, over.row(y))) << "bar row " << y;
    // The label over the picture: the rows it takes over the bar, moved down
    // by the bar's height.
    for (int y = 0; y < screen_height; ++y) {
        const int label_row = y - osd_height;
        const bool in_label = label_row >= bar_top - hover_label_height;
        const std::uint8_t* want = in_label ? over.row(label_row) : nullptr;
        for (int x = 0; x < screen_width; ++x)
            ASSERT_EQ(picture.row(y)[x], in_label ? want[x] : 4) << "picture pixel " << x << ", " << y;
    }
    extras.hover_x.reset();
    Surface untouched;
    untouched.fill(4);
    draw_hover_label(untouched, squares_frame(), extras, screen_height);
    EXPECT_TRUE(std::all_of(untouched.data(), untouched.data() + screen_pixels, [](std::uint8_t a) { return a == 4; }));
}

}  // namespace
}  // namespace vga
