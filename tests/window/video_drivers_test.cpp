// Which video drivers the window lets SDL try.
#include <gtest/gtest.h>

#include "window/video_drivers.hpp"

namespace vga {
namespace {

using Drivers = std::vector<std::string>;

TEST(VideoDrivers, RealScreensUnlessTheUserNamesDrivers) {
    struct Case {
        // Null stands for a setting that is absent; it gives the same default list as an empty
        // string.
        const char* asked;
        bool wayland_possible;
        Drivers drivers;
    };
    // wayland_possible matters only for the default list: "wayland" asked for by name stays even
    // when it is false. Names keep the order asked, and empty items between commas are dropped.
    const Case cases[] = {
        {nullptr, true, {"x11", "wayland", "kmsdrm"}},
        {nullptr, false, {"x11", "kmsdrm"}},
        {"", true, {"x11", "wayland", "kmsdrm"}},
        {"wayland", false, {"wayland"}},
        {"wayland,x11", true, {"wayland", "x11"}},
        {"dummy", true, {"dummy"}},
        {",x11,,wayland,", true, {"x11", "wayland"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(video_drivers(c.asked, c.wayland_possible), c.drivers) << (c.asked ? c.asked : "(unset)");
}

TEST(VideoDrivers, LeavesOutADriverInAnyCaseAndJoinsTheRest) {
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(without({"x11", "wayland", "kmsdrm"}, "wayland"), (Drivers{"x11", "kmsdrm"}));
    EXPECT_EQ(without({"Wayland", "x11", "WAYLAND"}, "wayland"), (Drivers{"x11"}));
    EXPECT_EQ(without({"wayland"}, "wayland"), Drivers{});
    EXPECT_EQ(without({"x11"}, "wayland"), Drivers{"x11"});
    EXPECT_EQ(driver_hint({"x11", "wayland", "kmsdrm"}), "x11,wayland,kmsdrm");
    EXPECT_EQ(driver_hint({"x11"}), "x11");
    // An empty list, which without can return, joins to an empty string.
    EXPECT_EQ(driver_hint({}), "");
}

}  // namespace
}  // namespace vga
