/*
 * Checks the file name that screenshot_name builds from a time point, down to a zero-padded
 * three-digit millisecond part.
 */
#include "host/screenshot.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace vga {
namespace {

TEST(ScreenshotTest, NameCarriesLocalDateTimeAndMilliseconds) {
    // The names carry local time, so the zone is fixed before the first call; elsewhere the
    // expected hours would differ.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        std::int64_t epoch_ms;
        const char* name;
    };
    for (const Case& c : {Case{0, "vgademo-19700101-000000-000.png"},
                          Case{1'766'421'296'007, "vgademo-20251222-163456-007.png"},
                          Case{951'825'599'999, "vgademo-20000229-115959-999.png"}}) {
        const std::chrono::system_clock::time_point when{std::chrono::milliseconds(c.epoch_ms)};
        EXPECT_EQ(screenshot_name(when), c.name) << c.epoch_ms;
    }
}

}  // namespace
}  // namespace vga
