// What the window's title says as the demo plays and pauses.
#include <gtest/gtest.h>

#include "host/window_title.hpp"

namespace vga {
namespace {

TEST(WindowTitle, NamesTheSceneThePauseOrAMessage) {
    struct Case {
        TitleState state;
        const char* title;
    };
    // A message takes the place of the pause, and the pause that of the scene: paused rings with a
    // saved picture shows only the message, and without one only "paused". The scene appears while
    // the demo runs.
    const Case cases[] = {
        {{"", false, ""}, "vgademo"},
        {{"squares", false, ""}, "vgademo — squares"},
        {{"rings", true, ""}, "vgademo — paused"},
        {{"", true, ""}, "vgademo — paused"},
        {{"rings", true, "saved vgademo-20261222-101500-123.png"}, "vgademo — saved vgademo-20261222-101500-123.png"},
        {{"banner", false, "saved x.png"}, "vgademo — saved x.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(window_title(c.state), c.title) << c.state.scene;
}

}  // namespace
}  // namespace vga
