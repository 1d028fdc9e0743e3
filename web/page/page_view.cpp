#include "web/page/page_view.hpp"

#include <optional>
#include <vector>

#include "display/clock.hpp"
#include "web/page/page_range.hpp"

namespace vga {

namespace {

// The plays as the page's timeline and its list of plays show them, a line
// each: the name (a scene's, a plain word), the first frame, its time, where
// it lies along the timeline and how long it plays.
std::string ticks_text(const std::vector<TickMark>& ticks) {
    std::string text;
    for (const TickMark& tick : ticks)
        text += tick.name + '\t' + std::to_string(tick.frame) + '\t' + tick.time + '\t' + std::to_string(tick.share) +
                '\t' + tick.length + '\n';
    return text;
}

// The speed ladder as the speed menu lists it, a line each, its places the
// values of Control::set_speed.
std::string speeds_text() {
    std::string text;
    for (const long double speed : Transport::speed_ladder) {
        BarState words;
        words.speed = speed;
        text += words.speed_text() + '\n';
    }
    return text;
}

}  // namespace

double pointer_to(const void* data) { return static_cast<double>(reinterpret_cast<std::uintptr_t>(data)); }
double pointer_to(const std::string& text) { return pointer_to(text.c_str()); }

// The play a frame belongs to, for a saved file's name; empty before the
// first play.
std::string play_name_at(const PagePlayer& page, std::uint64_t frame) {
    std::string name;
    for (const ScenePlay& play : page.path->frames().plays())
        if (play.first_frame != 0 && play.first_frame <= frame) name = play.name;
    return name;
}

// The transport and its front, once the address's range is settled.
void open_transport(PagePlayer& page, std::int64_t now_ns) {
    page.transport.emplace(*page.path, page.settings);
    page.front.emplace(*page.transport, *page.path, now_ns);
    page.front->room(page.room);
    page.front->set_fullscreen(page.fullscreen);
}

namespace {

// Where the view's texts lie now, for the page to read.
void point_at_texts(PagePlayer& page) {
    PageView& view = page.view;
    view.time_text = pointer_to(page.time_text);
    view.scene = pointer_to(page.scene);
    view.ticks = pointer_to(page.ticks);
    view.notice = pointer_to(page.notice);
    view.link = pointer_to(page.link);
    view.title = pointer_to(page.title);
    view.left = pointer_to(page.left);
    view.speed_text = pointer_to(page.speed_text);
    view.hover_text = pointer_to(page.hover_text);
    view.speeds = pointer_to(page.speeds);
    view.tap_seek = pointer_to(page.tap_seek);
}

}  // namespace

// The view after a crossing at page time `now_ns`.
const PageView* view_at(PagePlayer& page, std::int64_t now_ns) {
    PageView& view = page.view;
    view = PageView{};
    if (page.speeds.empty()) page.speeds = speeds_text();
    point_at_texts(page);
    if (!page.transport) {
        if (!settle_range(page)) return &view;
        open_transport(page, now_ns);
    }
    Transport& transport = *page.transport;
    const std::uint64_t frame = transport.tick(now_ns);
    // Nothing shows until the first frame does.
    if (frame == 0) return &view;
    view.state = 1;
    if (page.cursor->go_to(frame) &&
        (!page.painted || page.cursor->picture().version() != page.painted_version)) {
        view.picture = pointer_to(page.picture.of(page.cursor->picture()));
        page.painted_version = page.cursor->picture().version();
        page.painted = true;
    }
    const BarState bar = transport.bar();
    view.frame = static_cast<double>(bar.frame);
    view.time_ns = static_cast<double>(bar.time_ns);
    view.first_frame = static_cast<double>(bar.first_frame);
    view.last_frame = static_cast<double>(bar.last_frame);
    view.total_known = bar.total_known ? 1 : 0;
    view.paused = bar.paused ? 1 : 0;
    view.ended = bar.ended ? 1 : 0;
    view.loop = bar.loop ? 1 : 0;
    view.speed = static_cast<double>(bar.speed);
    for (std::size_t step = 0; step < Transport::speed_ladder.size(); ++step)
        if (Transport::speed_ladder[step] == bar.speed) view.speed_step = static_cast<double>(step);
    const std::uint64_t version = transport.timeline_version();
    view.timeline_version = static_cast<double>(version);
    const FrontView front = page.front->view(now_ns);
    page.time_text = front.time;
    page.scene = bar.scene;
    if (!page.ticks_made || version != page.ticks_version) {
        page.ticks = ticks_text(front.ticks);
        page.ticks_version = version;
        page.ticks_made = true;
    }
    page.link = front.link;
    page.title = front.title;
    page.left = front.left;
    page.speed_text = front.speed;
    page.hover_text = front.hover ? front.hover->words : std::string();
    page.tap_seek = front.tap_seek;
    view.tap_seek_third = front.tap_seek_third;
    view.theatre = front.theatre ? 1 : 0;
    view.bar = front.bar ? 1 : 0;
    view.hint = front.hint ? 1 : 0;
    view.help = front.help ? 1 : 0;
    view.position = front.position;
    if (front.hover) {
        view.hover_frame = static_cast<double>(front.hover->frame);
        view.hover_share = front.hover->share;
    }
    view.picture_x = front.picture.x;
    view.picture_y = front.picture.y;
    view.picture_width = front.picture.width;
    view.picture_height = front.picture.height;
    view.whole = front.whole ? 1 : 0;
    view.fitted = front.fitted ? 1 : 0;
    view.last_ns = static_cast<double>(VirtualClock::present_time(bar.last_frame));
    const PathFrames& frames = page.path->frames();
    const std::optional<PathEnd> end = frames.end();
    view.produced = end && frames.produced() >= end->last_frame ? 1 : 0;
    // The texts were written again above, and may have moved.
    point_at_texts(page);
    return &view;
}

// The view after an input, with what the front answered it.
const PageView* answered(PagePlayer& page, std::int64_t now_ns, const FrontAnswer& answer) {
    const PageView* view = view_at(page, now_ns);
    page.view.taken = answer.taken ? 1 : 0;
    page.view.action = static_cast<double>(answer.action);
    return view;
}

}  // namespace vga
