// The player's state on the page, which the view, the scheduler and the
// page's calls share: the path and its cursors, the transport and front once
// the address's range is settled, the texts the last view points at, the
// clip being saved and the production asked for or running.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo/foreseen_demo.hpp"
#include "player/frame_cursor.hpp"
#include "player/front.hpp"
#include "player/path_player.hpp"
#include "player/producer.hpp"
#include "player/transport.hpp"
#include "web/keep/page_keep.hpp"
#include "web/page/page_door.hpp"
#include "web/shared/web_picture.hpp"

namespace vga {

// A production asked for, which the page's one stack takes up when the run
// before it has stopped.
struct Production {
    PathFrames* frames = nullptr;
    PlayPath play;
    std::vector<ScheduledKey> presses;
    FramesWritten written;
    std::shared_ptr<std::atomic<bool>> stopping;
    std::uint64_t whole_from = 0;  // of the place it plays from
};

// The production on the page's stack, while one runs.
struct Running {
    std::shared_ptr<std::atomic<bool>> stopping;
    std::uint64_t whole_from = 0;
    std::uint64_t writes_from = 0;
    std::uint64_t at = 0;  // the last present it reached
};

struct PagePlayer {
    explicit PagePlayer(const WebOptions& address) : options(address) {}
    const WebOptions& options;
    std::optional<Production> next;
    std::optional<Running> running;
    // The frame the viewer waits for, which a production publishes at once.
    std::atomic<std::uint64_t> awaited{0};
    PathFrames* frames = nullptr;  // the path's, as its productions write them
    // The places the path can be taken up at, while it is the one foreseen.
    const std::vector<DemoPlace>* places = nullptr;
    std::unique_ptr<PathPlayer> path;
    std::unique_ptr<FrameCursor> cursor;
    // The timeline's previews draw their frames apart from the one showing.
    std::unique_ptr<FrameCursor> preview_cursor;
    std::vector<std::uint32_t> preview_pixels = std::vector<std::uint32_t>(PagePreview::width * PagePreview::height);
    PagePreview preview;
    std::string preview_time, preview_scene;
    std::uint64_t preview_wanted = 0;  // the last preview asked for
    // The clip being saved, and the frame it waits for.
    std::optional<PageClip> clip;
    PageClipView clip_view;
    std::string clip_scene, kept_scene;
    bool clip_frame_out = false;  // the page has the clip's front frame
    std::uint64_t kept_wanted = 0;
    // Made once the address's range is settled.
    std::optional<Transport> transport;
    std::optional<Front> front;
    PixelSize room{screen_width, screen_height};  // the stage's, in device pixels
    bool fullscreen = false;
    WebPicture picture;
    std::uint64_t painted_version = 0;  // the picture's version the page has
    bool painted = false;
    PageView view;
    std::string time_text, scene, ticks, link, title, left, speed_text, hover_text, tap_seek, speeds;
    std::uint64_t ticks_version = 0;  // the timeline's version the ticks were written at
    bool ticks_made = false;
    // The address's range, once settled.
    bool range_known = false;
    TransportSettings settings;
    // What the viewer is told of the address when it plays anyway.
    std::string notice;
};

// The player while the page plays (play_on_page), null before.
extern PagePlayer* player;

// Page time: the page's milliseconds as nanoseconds.
inline std::int64_t ns_of_ms(double ms) { return static_cast<std::int64_t>(ms * 1e6); }

}  // namespace vga
