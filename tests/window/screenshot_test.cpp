/*
 * Checks the names given to screenshots and that many saved in quick succession overwrite nothing.
 * The first test feeds fixed times and counts to the naming function, then a set of taken names to
 * the search for a free one. The second saves real pictures into a temporary folder and counts the
 * files left there. Both touch state of the whole process: the time zone and the current folder.
 */
#include "window/screenshot.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

namespace vga {
namespace {

TEST(ScreenshotTest, NameCarriesLocalDateTimeAndMilliseconds) {
    // The name holds local time, so the zone is pinned to make the expected text the same on any
    // machine.
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        std::int64_t epoch_ms;
        // 0 leaves the suffix off and n adds n + 1: 1 gives -2, 299 gives -300.
        int taken_before;
        const char* name;
    };
    for (const Case& c : {Case{0, 0, "vgademo-19700101-000000-000.png"},
                          Case{1'766'421'296'007, 0, "vgademo-20251222-163456-007.png"},
                          Case{951'825'599'999, 0, "vgademo-20000229-115959-999.png"},
                          Case{1'766'421'296'007, 1, "vgademo-20251222-163456-007-2.png"},
                          Case{1'766'421'296'007, 299, "vgademo-20251222-163456-007-300.png"}}) {
        const std::chrono::system_clock::time_point when{std::chrono::milliseconds(c.epoch_ms)};
        EXPECT_EQ(screenshot_name(when, c.taken_before), c.name) << c.epoch_ms;
    }
    const std::set<std::string> taken{"vgademo-19700101-000000-000.png", "vgademo-19700101-000000-000-2.png"};
    EXPECT_EQ(free_screenshot_name({}, [&](const std::string& name) { return taken.count(name) != 0; }),
              "vgademo-19700101-000000-000-3.png");
}

// Pictures saved faster than a millisecond apart each keep a file of their
// own, and a file already under the name is left as it was.
TEST(ScreenshotTest, PicturesSavedWithinOneMillisecondNeverReplaceEachOther) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("vgademo-screenshots-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path was = fs::current_path();
    fs::current_path(folder);
    const std::string first = screenshot_name(std::chrono::system_clock::now());
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the first save.
    std::ofstream(first) << "mine";
    Surface surface;
    std::set<std::string> names;
    for (int press = 0; press < 300; ++press) names.insert(save_screenshot(surface));
    fs::current_path(was);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    std::ifstream kept(folder / first);
    std::string text;
    kept >> text;
    fs::remove_all(folder);
    EXPECT_EQ(names.size(), 300u);
    // The 300 pictures and the file written beforehand.
    EXPECT_EQ(files, 301u);
    EXPECT_EQ(text, "mine");
}

}  // namespace
}  // namespace vga
