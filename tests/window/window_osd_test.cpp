// The window's on-screen display: what it draws of the front's view, over
// the bottom of the picture and nowhere else, the message in a box of its
// own at the top left, and where on the bar a click lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "window/window_osd.hpp"

namespace vga {
namespace {

constexpr std::uint8_t picture_colour = 4;
constexpr std::uint8_t text_colour = 15;
constexpr int bar_top = screen_height - osd_height;

// The bar of a frame of the squares, the path's end known.
FrontView squares_view() {
    FrontView view;
    view.bar = true;
    view.left = "squares";
    view.scene = "squares";
    view.time = "1:23.54 / 2:26.82";
    view.frame_words = "frame 5012";
    view.speed = "2×";
    view.right = "paused  2×  frame 5012";
    view.position = 5011.0 / 8808.0;
    view.ticks = {{"rings", 1, "0:00.02", 0, "0:17.11"},
                  {"spokes", 1027, "0:17.12", 1026.0 / 8808.0, "0:13.69"},
                  {"squares", 2407, "0:40.12", 2406.0 / 8808.0, "0:16.16"}};
    return view;
}

FrontView hovering(double share) {
    FrontView view = squares_view();
    HoverLabel label;
    label.frame = 1 + static_cast<std::uint64_t>(share * 8808);
    label.time = "0:40.12";
    label.play = "squares";
    label.words = "0:40.12  squares";
    label.share = share;
    view.hover = label;
    return view;
}

Surface plain_picture() {
    Surface picture;
    picture.fill(picture_colour);
    return picture;
}

bool row_untouched(const Surface& picture, int y) {
    return std::all_of(picture.row(y), picture.row(y) + screen_width,
                       [](std::uint8_t pixel) { return pixel == picture_colour; });
}

int count_in_rows(const Surface& picture, int top, int bottom, std::uint8_t colour) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
        count += static_cast<int>(std::count(picture.row(y), picture.row(y) + screen_width, colour));
    return count;
}

TEST(WindowOsd, TheBarDrawsOnlyInTheBottomRows) {
    Surface picture = plain_picture();
    draw_osd(picture, squares_view());
    for (int y = 0; y < bar_top; ++y) ASSERT_TRUE(row_untouched(picture, y)) << "row " << y;
    for (int y = bar_top; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            ASSERT_NE(picture.at(x, y), picture_colour) << x << ", " << y;        // the bar covers the picture
    EXPECT_GT(count_in_rows(picture, bar_top, screen_height, text_colour), 100);  // its words
    EXPECT_GT(count_in_rows(picture, bar_top, screen_height, 14), 0);             // the plays' marks
}

// The label goes over the picture's rows just above the bar, whole, at
// either end of the timeline too.
TEST(WindowOsd, TheHoverLabelStaysJustAboveTheBar) {
    const int label_top = bar_top - hover_label_height;
    for (const double share : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(share);
        Surface picture = plain_picture();
        draw_osd(picture, hovering(share));
        for (int y = 0; y < label_top; ++y) ASSERT_TRUE(row_untouched(picture, y)) << "row " << y;
        EXPECT_GT(count_in_rows(picture, label_top, bar_top, text_colour), 50) << "no label's words";
        // All of its words: as many of their pixels as at the middle.
        Surface middle = plain_picture();
        draw_osd(middle, hovering(0.5));
        EXPECT_EQ(count_in_rows(picture, label_top, bar_top, text_colour),
                  count_in_rows(middle, label_top, bar_top, text_colour));
    }
    // Without a hover, nothing above the bar.
    Surface picture = plain_picture();
    draw_osd(picture, squares_view());
    for (int y = 0; y < bar_top; ++y) ASSERT_TRUE(row_untouched(picture, y)) << "row " << y;
}

// Below the picture the bar is the same bar, and the pointer's label sits
// over the picture's last rows, just above it.
TEST(WindowOsd, TheBarBelowThePictureIsTheBarOverItInTwoParts) {
    const FrontView view = hovering(0.5);
    Surface over = plain_picture();
    draw_osd(over, view);
    Surface strip;
    Surface picture = plain_picture();
    draw_bar(strip, view);
    draw_hover_label(picture, view, screen_height);
    for (int y = bar_top; y < screen_height; ++y)
        ASSERT_TRUE(std::equal(strip.row(y), strip.row(y) + screen_width, over.row(y))) << "bar row " << y;
    // The label over the picture: the rows it takes over the bar, moved down
    // by the bar's height.
    for (int y = 0; y < screen_height; ++y) {
        const int label_row = y - osd_height;
        const bool in_label = label_row >= bar_top - hover_label_height;
        for (int x = 0; x < screen_width; ++x)
            ASSERT_EQ(picture.at(x, y), in_label ? over.at(x, label_row) : picture_colour)
                << "picture pixel " << x << ", " << y;
    }
    Surface untouched = plain_picture();
    draw_hover_label(untouched, squares_view(), screen_height);
    for (int y = 0; y < screen_height; ++y) ASSERT_TRUE(row_untouched(untouched, y)) << "row " << y;
}

struct Box {
    int left = screen_width, top = screen_height, right = -1, bottom = -1;
    void add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    bool empty() const { return right < left; }
};

// A message, however long, goes in its box at the top left: it changes no
// pixel of the bar or the label, and shares no row or column with the bar's
// time.
TEST(WindowOsd, TheMessageBoxKeepsClearOfTheBarsTime) {
    FrontView view = hovering(0.5);
    view.message = "saved vgademo-20270102-000000-123.png in a folder with a long name";
    while (view.message.size() < 100) view.message += " and longer";
    Surface bar_alone = plain_picture();
    draw_osd(bar_alone, view);
    Surface picture = bar_alone;
    draw_message(picture, view);

    Box message;
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x)
            if (picture.at(x, y) != bar_alone.at(x, y)) message.add(x, y);
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message.left, 0);
    EXPECT_EQ(message.top, 0);
    EXPECT_LT(message.bottom, message_height);
    EXPECT_GT(count_in_rows(picture, 0, message_height, text_colour), 200);  // its words

    // The time's pixels: the words in the middle third of the bar.
    Box time;
    for (int y = bar_top; y < screen_height; ++y)
        for (int x = screen_width / 3; x < 2 * screen_width / 3; ++x)
            if (bar_alone.at(x, y) == text_colour) time.add(x, y);
    ASSERT_FALSE(time.empty());
    EXPECT_TRUE(message.bottom < time.top || time.bottom < message.top)
        << "rows " << message.top << " to " << message.bottom << " and " << time.top << " to " << time.bottom;
    for (int y = bar_top - hover_label_height; y < screen_height; ++y)
        ASSERT_TRUE(std::equal(picture.row(y), picture.row(y) + screen_width, bar_alone.row(y))) << "row " << y;

    // No message, no box.
    view.message.clear();
    Surface untouched = plain_picture();
    draw_message(untouched, view);
    for (int y = 0; y < screen_height; ++y) ASSERT_TRUE(row_untouched(untouched, y)) << "row " << y;
}

// A press seeks on the bar's lower half, across its whole width; its column
// is a point of the timeline from 0 at the line's left end to timeline_span
// at its right end, where the bar's position mark for 0 and 1 lies.
TEST(WindowOsd, TheTimelinesBandAndItsPoints) {
    struct Band {
        int x, y;
        bool on;
    };
    const Band band[] = {
        {320, 470, true},  {0, 479, true},    {639, 462, true},  // the timeline's band
        {320, 445, false}, {320, 452, false},                     // the words' rows
        {320, 300, false}, {640, 470, false}, {-1, 470, false}, {320, 480, false},
    };
    for (const Band& b : band) EXPECT_EQ(on_timeline(b.x, b.y), b.on) << b.x << ", " << b.y;

    std::int64_t before = 0;
    int left_end = -1, right_end = -1;
    for (int x = -10; x < screen_width + 10; ++x) {
        const std::int64_t along = timeline_along(x);
        ASSERT_GE(along, before) << "column " << x;
        ASSERT_LE(along, before + 1) << "column " << x;
        before = along;
        if (along == 0) left_end = x;
        if (along == timeline_span && right_end < 0) right_end = x;
    }
    ASSERT_EQ(before, timeline_span);
    ASSERT_GT(right_end, left_end);

    // The position mark (3 columns wide) centred on the line's ends.
    const auto mark_centre = [](double position) {
        FrontView view = squares_view();
        view.ticks.clear();
        view.position = position;
        Surface picture = plain_picture();
        draw_osd(picture, view);
        Box mark;
        for (int y = bar_top; y < screen_height; ++y)
            for (int x = 0; x < screen_width; ++x)
                if (picture.at(x, y) == 12) mark.add(x, y);
        return (mark.left + mark.right) / 2;
    };
    EXPECT_EQ(mark_centre(0), left_end);
    EXPECT_EQ(mark_centre(1), right_end);
}

}  // namespace
}  // namespace vga
