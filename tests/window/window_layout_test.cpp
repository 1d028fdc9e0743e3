// The window's geometry: the default scale, the letterbox, which window
// pixels show which picture pixels, and the box a change covers.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "display/surface.hpp"
#include "window/window_layout.hpp"

namespace vga {
namespace {

TEST(WindowScale, LargestWholeFactorWithinNinetyPercentOfTheDesktop) {
    struct Case {
        PixelSize usable;
        int scale;
    };
    const Case cases[] = {
        {{1920, 1080}, 2},  // 972 px of height: twice 480 fits, three times does not
        {{2560, 1440}, 2}, {{3840, 2160}, 4}, {{1366, 768}, 1},
        {{800, 600}, 1},   {{640, 480}, 1},    // not even once within 90 %: still 1
        {{0, 0}, 1},       {{1423, 5000}, 2},  // 0.9 * 1423 = 1280.7
        {{1422, 5000}, 1},                     // 0.9 * 1422 = 1279.8
        {{5000, 1067}, 2},                     // 0.9 * 1067 = 960.3
        {{5000, 1066}, 1},                     // 0.9 * 1066 = 959.4
        {{7680, 4320}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usable.width << " x " << c.usable.height);
        EXPECT_EQ(default_scale(c.usable), c.scale);
    }
}

TEST(WindowLetterbox, WholeFactorCentredWithBlackBars) {
    struct Case {
        PixelSize drawable;
        PictureArea area;
    };
    const Case cases[] = {
        {{1280, 960}, {0, 0, 1280, 960}},
        {{640, 480}, {0, 0, 640, 480}},
        {{1920, 1080}, {320, 60, 1280, 960}},  // desktop fullscreen on a 16:9 screen
        {{1300, 1000}, {10, 20, 1280, 960}},
        {{1283, 963}, {1, 1, 1280, 960}},      // odd bars: the extra pixel goes right and down
        {{1279, 960}, {319, 240, 640, 480}},   // one pixel short of twice: once
        {{1280, 5000}, {0, 2020, 1280, 960}},  // tall window: bars above and below
        {{2560, 1920}, {0, 0, 2560, 1920}},    // a HiDPI drawable of a 1280 x 960 window
        {{320, 480}, {0, 120, 320, 240}},      // smaller than the picture: 4:3, width-limited
        {{640, 300}, {120, 0, 400, 300}},      // height-limited
        {{0, 0}, {0, 0, 0, 0}},                // minimised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawable.width << " x " << c.drawable.height);
        EXPECT_EQ(picture_area(c.drawable), c.area);
    }
}

TEST(WindowLetterbox, FittedWhereTheWholeFactorLeavesMuchOfTheRoomUnused) {
    struct Case {
        PixelSize drawable;
        PictureArea area;
    };
    const Case cases[] = {
        {{1366, 768}, {171, 0, 1024, 768}},    // a laptop's fullscreen: 1024 wide, not 640
        {{1600, 1200}, {0, 0, 1600, 1200}},    // 4:3 fills it all
        {{1920, 1080}, {240, 0, 1440, 1080}},  // twice is 1280, under nine tenths of 1440
        {{1440, 1080}, {0, 0, 1440, 1080}},
        {{1300, 1000}, {10, 20, 1280, 960}},   // twice is 1280 of 1300: whole pixels stay
        {{1280, 960}, {0, 0, 1280, 960}},      // a whole factor already fills it
        {{1279, 960}, {0, 0, 1279, 959}},      // once would leave half the room
        {{3840, 2160}, {480, 0, 2880, 2160}},  // four times (2560) is under 0.9 of 2880
        {{320, 480}, {0, 120, 320, 240}},      // smaller than the picture: as without fitting
        {{0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawable.width << " x " << c.drawable.height);
        EXPECT_EQ(picture_area(c.drawable, Fit::fitted), c.area);
        const PictureArea area = picture_area(c.drawable, Fit::fitted);
        EXPECT_EQ(whole_factor(area), area == picture_area(c.drawable, Fit::whole) && area.width >= screen_width);
    }
    EXPECT_GE(picture_area({1366, 768}, Fit::fitted).width, 960);
}

TEST(WindowLetterbox, APointOfTheWindowIsThePicturePixelUnderIt) {
    struct Case {
        PixelSize window, drawable;
        Fit fit;
        int x, y;
        std::optional<PicturePoint> point;
    };
    const Case cases[] = {
        {{640, 480}, {640, 480}, Fit::fitted, 0, 0, PicturePoint{0, 0}},
        {{640, 480}, {640, 480}, Fit::fitted, 639, 479, PicturePoint{639, 479}},
        {{640, 480}, {640, 480}, Fit::fitted, 640, 10, std::nullopt},
        {{640, 480}, {640, 480}, Fit::fitted, -1, 10, std::nullopt},
        // 1366 x 768 fitted: the picture at 171..1194, 1.6 window pixels each.
        {{1366, 768}, {1366, 768}, Fit::fitted, 170, 300, std::nullopt},
        {{1366, 768}, {1366, 768}, Fit::fitted, 171, 0, PicturePoint{0, 0}},
        {{1366, 768}, {1366, 768}, Fit::fitted, 1194, 767, PicturePoint{639, 479}},
        {{1366, 768}, {1366, 768}, Fit::fitted, 683, 760, PicturePoint{320, 475}},
        // The same screen at the whole factor: 640 x 480 in the middle.
        {{1366, 768}, {1366, 768}, Fit::whole, 171, 0, std::nullopt},
        {{1366, 768}, {1366, 768}, Fit::whole, 363, 144, PicturePoint{0, 0}},
        // A HiDPI window: points are half its pixels.
        {{640, 480}, {1280, 960}, Fit::fitted, 320, 479, PicturePoint{320, 479}},
        {{0, 0}, {0, 0}, Fit::fitted, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << " x " << c.window.height << " at " << c.x << ", " << c.y);
        EXPECT_EQ(picture_point(c.window, c.drawable, c.fit, c.x, c.y), c.point);
    }
}

// The bar goes below the picture only where the room leaves it space there,
// at the picture's own scale; a point on it is the bar's pixel.
TEST(WindowLetterbox, TheBarGoesBelowThePictureWhereThereIsRoom) {
    struct Case {
        PixelSize drawable;
        Fit fit;
        std::optional<PictureArea> strip;
    };
    const Case cases[] = {
        // 1366 x 768 at the whole factor: 144 rows below the picture.
        {{1366, 768}, Fit::whole, PictureArea{363, 624, 640, 40}},
        // Fitted, the picture takes the screen's whole height.
        {{1366, 768}, Fit::fitted, std::nullopt},
        {{1600, 1200}, Fit::whole, PictureArea{160, 1080, 1280, 80}},
        {{1920, 1080}, Fit::whole, std::nullopt},  // 60 rows below, 80 wanted
        // A screen in portrait: the fitted picture across its width, 810
        // rows high, its bar 67 rows.
        {{1080, 1920}, Fit::fitted, PictureArea{0, 1365, 1080, 67}},
        {{640, 480}, Fit::fitted, std::nullopt},
        {{640, 520}, Fit::fitted, std::nullopt},  // 20 rows below
        {{640, 560}, Fit::fitted, PictureArea{0, 520, 640, 40}},
        {{0, 0}, Fit::fitted, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawable.width << " x " << c.drawable.height);
        EXPECT_EQ(strip_below_area(c.drawable, c.fit, 40), c.strip);
    }
    const PixelSize screen{1366, 768};
    EXPECT_EQ(strip_below_point(screen, screen, Fit::whole, 40, 363, 624), (PicturePoint{0, 440}));
    EXPECT_EQ(strip_below_point(screen, screen, Fit::whole, 40, 1002, 663), (PicturePoint{639, 479}));
    EXPECT_EQ(strip_below_point(screen, screen, Fit::whole, 40, 683, 623), std::nullopt);  // the picture's last row
    EXPECT_EQ(strip_below_point(screen, screen, Fit::whole, 40, 683, 664), std::nullopt);  // below the bar
    EXPECT_EQ(strip_below_point(screen, screen, Fit::fitted, 40, 683, 700), std::nullopt);
    // A HiDPI window: points are half its pixels.
    EXPECT_EQ(strip_below_point({683, 384}, screen, Fit::whole, 40, 200, 320), (PicturePoint{37, 456}));
}

TEST(WindowAxisScale, SpansOfWholeFactors) {
    struct Case {
        AxisScale scale;
        int from, to;
        Span span;
    };
    const Case cases[] = {
        {{0, 1280, 640}, 0, 0, {0, 1}},         {{0, 1280, 640}, 639, 639, {1278, 1279}},
        {{0, 1280, 640}, 10, 20, {20, 41}},     {{320, 1280, 640}, 0, 639, {320, 1599}},
        {{60, 960, 480}, 100, 100, {260, 261}}, {{0, 640, 640}, 5, 7, {5, 7}},
        {{0, 1920, 480}, 1, 1, {4, 7}},         {{0, 1280, 640}, -5, 700, {0, 1279}},  // clamped to the picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.offset << "+" << c.scale.target << " from " << c.from << " to "
                                        << c.to);
        EXPECT_EQ(target_span(c.scale, c.from, c.to), c.span);
    }
}

// Against the definition: the span is exactly the window pixels whose
// picture pixel lies in the range, also for fractional scales.
TEST(WindowAxisScale, SpanHoldsExactlyThePixelsShowingTheRange) {
    const AxisScale scales[] = {{0, 1280, 640}, {7, 320, 640}, {3, 400, 300}, {0, 700, 640}, {11, 50, 17}};
    for (const AxisScale& scale : scales) {
        for (int from = 0; from < scale.source; from += 3) {
            for (int to = from; to < scale.source; to += 5) {
                std::vector<int> expected;
                for (int t = scale.offset; t < scale.offset + scale.target; ++t) {
                    const int s = scale.source_of(t);
                    if (s >= from && s <= to) expected.push_back(t);
                }
                const Span span = target_span(scale, from, to);
                std::vector<int> got;
                for (int t = span.first; t <= span.last; ++t) got.push_back(t);
                ASSERT_EQ(got, expected) << "scale " << scale.offset << "+" << scale.target << "/"
                                         << scale.source << " from " << from << " to " << to;
            }
        }
    }
}

TEST(WindowAxisScale, HalvingLeavesOddPixelsOut) {
    EXPECT_EQ(target_span({0, 320, 640}, 1, 1), (Span{1, 0}));
    EXPECT_EQ(target_span({0, 320, 640}, 2, 2), (Span{1, 1}));
}

TEST(WindowChanges, BoxAroundEveryDifference) {
    struct Pixel {
        int x, y;
    };
    struct Case {
        std::vector<Pixel> changed;
        Box box;
    };
    const Case cases[] = {
        {{{0, 0}}, {0, 0, 0, 0}},
        {{{639, 479}}, {639, 479, 639, 479}},
        {{{10, 5}, {3, 400}}, {3, 5, 10, 400}},
        {{{600, 0}, {0, 479}}, {0, 0, 600, 479}},
        {{{320, 7}, {321, 7}, {322, 9}}, {320, 7, 322, 9}},  // row 8 unchanged inside the box
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> before(screen_pixels, 3);
        std::vector<std::uint8_t> now = before;
        for (const Pixel& p : c.changed) now[static_cast<std::size_t>(p.y * screen_width + p.x)] = 12;
        const std::optional<Box> box = changed_box(now.data(), before.data());
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(*box, c.box);
    }
}

TEST(WindowChanges, NoBoxForTheSamePicture) {
    std::vector<std::uint8_t> picture(screen_pixels, 0);
    picture[1000] = 9;
    const std::vector<std::uint8_t> copy = picture;
    EXPECT_FALSE(changed_box(picture.data(), copy.data()).has_value());
}

}  // namespace
}  // namespace vga
