// The window's help lists every window key of the table of controls, fits
// over the picture, and its hint stays within the bar's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "window/picture_text.hpp"
#include "window/window_help.hpp"
#include "window/window_osd.hpp"
#include "player/controls.hpp"

namespace vga {
namespace {

bool lists(const std::vector<std::string>& lines, std::string_view keys, std::string_view words) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.starts_with(keys) && line.ends_with(words);
    });
}

TEST(WindowHelp, ListsEveryWindowKeyOfTheTableAndTheDemosKey) {
    const std::vector<std::string> lines = help_lines();
    int listed = 0;
    for (const ControlRow& row : control_rows()) {
        if (row.window_keys.empty()) {
            // The page's alone (loop): not in the window's help.
            EXPECT_FALSE(lists(lines, row.words, row.words)) << row.name;
            continue;
        }
        EXPECT_TRUE(lists(lines, row.window_keys, row.words)) << row.name;
        ++listed;
    }
    EXPECT_TRUE(lists(lines, demo_key_keys, demo_key_words));
    EXPECT_TRUE(lists(lines, "?, F1", "these keys, over the picture"));
    EXPECT_EQ(static_cast<int>(lines.size()), listed + 2);  // a heading and the demo's key
}

TEST(WindowHelp, FitsOverThePictureAndTheHintStaysInTheBarsRows) {
    const std::vector<std::string> lines = help_lines();
    for (const std::string& line : lines) EXPECT_LE(text_width(line) + 16, screen_width) << line;
    EXPECT_LE(static_cast<int>(lines.size()) * glyph_height + 12, screen_height);

    Surface picture;
    picture.fill(4);
    draw_help(picture);
    // Centred: the corners of the picture keep the frame.
    EXPECT_EQ(picture.at(0, 0), 4);
    EXPECT_EQ(picture.at(639, 479), 4);
    EXPECT_NE(picture.at(320, 240), 4);

    Surface hinted;
    hinted.fill(4);
    draw_hint(hinted);
    static_assert(hint_height <= osd_height);
    int changed = 0;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (hinted.at(x, y) == 4) continue;
            ASSERT_GE(y, screen_height - hint_height) << x << ", " << y;
            ++changed;
        }
    }
    EXPECT_GT(changed, 100);
}

}  // namespace
}  // namespace vga
