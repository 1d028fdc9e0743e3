// The page's door to the player's transport (player/transport.hpp): the path
// is produced in slices between the page's frames (the page has no threads),
// and the page crosses into the program once per animation frame (vga_tick)
// and once per control or key (vga_control, vga_key). Each crossing returns
// the view below: what to paint and what the bar shows. A preview of any
// produced frame for the timeline (vga_preview) is one crossing too, and
// leaves the transport where it is.
// Its parts, over the player's state (page_player.hpp): the page's calls,
// the C interface (page_calls.cpp); the view each returns (page_view.*),
// with the address's range it waits for (page_range.*); and the scheduler
// of the producer's turns (page_scheduler.cpp).
#pragma once

#include "web/shared/web_options.hpp"

namespace vga {

// What the page reads after each crossing, as doubles in this order;
// web/page/program.js reads it by the same names.
struct PageView {
    double picture = 0;  // the RGBA picture to paint, or 0 while it did not change
    double frame = 0;    // the frame showing, 0 before the first
    double time_ns = 0;  // its virtual time
    double first_frame = 1;
    double last_frame = 0;  // the range's last, or the last produced while that is not known
    double total_known = 0;
    double paused = 0;
    double ended = 0;
    double loop = 0;
    double speed = 1;
    double speed_step = -1;  // the speed's place on the ladder, or -1 off it
    double timeline_version = 0;
    double time_text = 0;  // "1:23.45 / 2:26.82"
    double scene = 0;      // the play showing, "" before the first
    double ticks = 0;      // the plays in the range, a line each: "NAME\tFIRST FRAME\tITS TIME\tSHARE\tLENGTH"
    double state = 0;      // 0 while the address's range is not settled, 1 playing
    double taken = 0;      // the key or click was the player's: the browser's own use is not wanted
    double action = 0;     // what the page is asked to do itself (player/front.hpp's DoorAction)
    double notice = 0;     // what the viewer should know of the address, "" when nothing: it plays anyway
    double link = 0;       // the query of a link to this frame of this path: "press=v@1.216666667&t=3.74"
    double last_ns = 0;    // the virtual time of the range's last frame, or the last produced
    double produced = 0;   // 1 once every frame of the path is produced
    // What the front shows around the picture (player/front.hpp's FrontView).
    double bar = 0;        // 1 while the bar shows
    double hint = 0;       // 1 while the hint shows over the picture
    double help = 0;       // 1 while the keys show
    double title = 0;      // "vgademo — squares"
    double left = 0;       // the scene play, or the hint while it shows in the bar
    double speed_text = 0;  // "2×"
    double position = 0;    // where the frame lies along the timeline, 0 to 1
    double hover_frame = 0;  // the frame under the pointer on the timeline, 0 when none
    double hover_share = 0;
    double hover_text = 0;   // "1:23.45  squares"
    double picture_x = 0;    // the picture's place in the room, in device pixels
    double picture_y = 0;
    double picture_width = 0;
    double picture_height = 0;
    double whole = 0;        // 1 when every picture pixel is a square of whole device pixels
    double fitted = 1;       // the fit asked for (z)
    double theatre = 0;      // 1 in the wider layout (t)
    double tap_seek = 0;     // "+5 s" or "−5 s" for a moment after a double tap's seek, else ""
    double tap_seek_third = 0;  // the third it was tapped on: 0 left, 2 right
    double speeds = 0;       // the speed ladder's words, a line each ("0.25×"), for the speed menu
};

// A preview of a frame for the page's timeline, as doubles in this order
// (web/page/program.js reads it): the frame reduced to preview_width x
// preview_height RGBA, each pixel the average of a 4 x 4 block.
struct PagePreview {
    static constexpr int width = 160;
    static constexpr int height = 120;
    double pixels = 0;  // 0 while the frame is not produced
    double frame = 0;
    double time_text = 0;  // "1:23.45"
    double scene = 0;      // the play the frame belongs to
};

// The picture showing as the page saves it (web/keep/page_keep.hpp's PngParts),
// as doubles in this order (web/keep/keep.js reads it).
struct PageKept {
    double header = 0;   // IHDR's 13 bytes
    double palette = 0;  // PLTE's 48 bytes
    double rows = 0;     // the image data before compression
    double rows_size = 0;
    double scene = 0;    // the play it belongs to, for the file's name: "squares", "" before the first
    double hundredths = 0;  // its time as the bar writes it, which --from takes back to it
};

// A clip's progress after each step, as doubles in this order.
struct PageClipView {
    double state = 0;   // 0 waiting for frames, 1 a GIF frame below, 2 done, 3 no frame in the range
    double pixels = 0;  // its attributes, row-major
    double left = 0, top = 0, width = 0, height = 0;
    double delay = 0;   // hundredths of a second
    double share = 0;   // how far the clip has come, 0 to 1
    double scene = 0;   // the play at the clip's start, for the file's name
    double from_hundredths = 0, to_hundredths = 0;  // the clip's ends, rounded up
};

// Produces the path for as long as the page lives; returns only when the
// path cannot be played (and throws what stopped it).
void play_on_page(const WebOptions& options);

}  // namespace vga
