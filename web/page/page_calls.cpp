// The page's calls into the program (program_bridge.js, page/program.js):
// each control, key, pointer event, preview, save and clip step, turned
// into the front's and the transport's terms, and the view after it.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/where.hpp"
#include "display/hex_text.hpp"
#include "display/shown_text.hpp"
#include "display/timeline.hpp"
#include "player/controls.hpp"
#include "web/page/page_player.hpp"
#include "web/page/page_view.hpp"
#include "web/shared/web_keys.hpp"

namespace vga {

namespace {

// The page's names of keys, as the control table names them.
std::string_view table_name(std::string_view key) {
    if (key == " ") return "Space";
    if (key == "Escape") return "Esc";
    if (key.starts_with("Arrow")) key.remove_prefix(5);
    return key;
}

// The frame reduced for a preview: each pixel the average of a block.
void reduce(const std::uint32_t* rgba, std::vector<std::uint32_t>& out) {
    constexpr int block = screen_width / PagePreview::width;
    static_assert(block * PagePreview::width == screen_width && block * PagePreview::height == screen_height);
    for (int y = 0; y < PagePreview::height; ++y) {
        for (int x = 0; x < PagePreview::width; ++x) {
            unsigned red = 0, green = 0, blue = 0;
            for (int v = 0; v < block; ++v) {
                const std::uint32_t* row = rgba + (y * block + v) * screen_width + x * block;
                for (int u = 0; u < block; ++u) {
                    red += row[u] & 0xFF;
                    green += row[u] >> 8 & 0xFF;
                    blue += row[u] >> 16 & 0xFF;
                }
            }
            constexpr unsigned count = block * block, half = count / 2;
            out[static_cast<std::size_t>(y * PagePreview::width + x)] =
                (red + half) / count | (green + half) / count << 8 | (blue + half) / count << 16 | 0xFFu << 24;
        }
    }
}

bool modifier_alone(std::string_view key) {
    return key == "Shift" || key == "Control" || key == "Alt" || key == "AltGraph" || key == "Meta" ||
           key == "CapsLock" || key == "NumLock" || key == "ScrollLock" || key == "OS";
}

}  // namespace

}  // namespace vga

// What the page asks, between the producer's slices: each call returns the
// view (PageView) after it, or null before the program is ready.
extern "C" {

EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_tick(double now_ms) {
    return vga::player ? vga::view_at(*vga::player, vga::ns_of_ms(now_ms)) : nullptr;
}

// A control of the page's own (its buttons, its speed slider).
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_control(int control, double value, double now_ms) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    const std::int64_t now = vga::ns_of_ms(now_ms);
    vga::FrontAnswer answer;
    if (page.front) answer = page.front->control({static_cast<vga::Control>(control), value}, now);
    return vga::answered(page, now, answer);
}

// A key event: its `key` value and the modifiers (1 Ctrl, 2 Alt, 4 Shift),
// and whether the key is held down (8).
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_key(const char* key_value, int flags, double now_ms) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    const std::int64_t now = vga::ns_of_ms(now_ms);
    const std::string_view key = key_value;
    const vga::KeyModifiers held{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0};
    vga::FrontAnswer answer;
    if (page.front) {
        // A character comes with Shift already in it.
        const bool character =
            key.size() == 1 || (!key.empty() && static_cast<unsigned char>(key[0]) >= 0x80 && key.size() <= 4);
        vga::KeyModifiers chord_modifiers = held;
        if (character) chord_modifiers.shift = false;
        vga::FrontKey press;
        press.control = vga::control_for(vga::Door::page, {vga::table_name(key), chord_modifiers});
        if (!press.control) press.demo_key = vga::key_for_event({key, held.ctrl, held.alt, held.shift});
        press.modifier_alone = vga::modifier_alone(key);
        press.repeat = (flags & 8) != 0;
        answer = page.front->press(press, now);
        // The browser keeps its own shortcuts: Ctrl with a key, F1 to F12,
        // though the demo reads them too.
        const bool function_key = key.size() >= 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9';
        if (!press.control && press.demo_key && (held.ctrl || function_key)) answer.taken = false;
    }
    return vga::answered(page, now, answer);
}

// The pointer: `kind` 0 moved over the page, 1 a click on the picture
// (`value` the clicks of the series), 2 a click anywhere (taken while it
// closes the help), 3 a finger's tap on third `value` of the picture, 4 on
// the timeline at `value` of `span` (a negative `value`: it left it), 5 a
// click or drag there, 6 the wheel (`value` away from the viewer or back),
// 7 the viewer is on the bar (`value` 1) or left it (0), 8 a finger left
// the timeline.
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_pointer(int kind, double value, double span, double now_ms) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    const std::int64_t now = vga::ns_of_ms(now_ms);
    vga::FrontAnswer answer;
    if (vga::Front* front = page.front ? &*page.front : nullptr) {
        const auto along = static_cast<std::int64_t>(value);
        const auto whole_span = static_cast<std::int64_t>(span);
        switch (kind) {
            case 0: front->pointer_moved(now); break;
            case 1: answer = front->click_picture(static_cast<int>(value), now); break;
            case 2: answer.taken = front->click_anywhere(now); break;
            case 3: front->tap(static_cast<int>(value), now); break;
            case 4: front->hover(along >= 0 ? std::optional<std::int64_t>(along) : std::nullopt, whole_span, now); break;
            case 5: front->seek_timeline(along, whole_span, now); break;
            case 6: front->wheel(static_cast<int>(value), now); break;
            case 7: front->hold_bar(value != 0); break;
            case 8: front->lift(now); break;
            default: break;
        }
    }
    return vga::answered(page, now, answer);
}

// The stage's size in device pixels, and whether it fills the screen.
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_room(double width, double height, int fullscreen, double now_ms) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    page.room = {static_cast<int>(width), static_cast<int>(height)};
    page.fullscreen = fullscreen != 0;
    if (page.front) {
        page.front->room(page.room);
        page.front->set_fullscreen(page.fullscreen);
    }
    return vga::view_at(page, vga::ns_of_ms(now_ms));
}

// The preview of frame `frame` for the timeline, drawn apart from the
// frame showing; its pixels are 0 while that frame is not produced.
EMSCRIPTEN_KEEPALIVE const vga::PagePreview* vga_preview(double frame) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    vga::PagePreview& preview = page.preview;
    preview = vga::PagePreview{};
    const std::uint64_t wanted = frame >= 1 ? static_cast<std::uint64_t>(frame) : 1;
    preview.frame = static_cast<double>(wanted);
    page.preview_wanted = wanted;
    if (!page.preview_cursor->go_to(wanted)) return &preview;
    static vga::WebPicture picture;
    vga::reduce(picture.of(page.preview_cursor->picture()), page.preview_pixels);
    preview.pixels = static_cast<double>(reinterpret_cast<std::uintptr_t>(page.preview_pixels.data()));
    page.preview_time = vga::frame_time_text(wanted);
    // The play the frame belongs to: the last one begun at or before it.
    page.preview_scene.clear();
    for (const vga::ScenePlay& play : page.path->frames().plays())
        if (play.first_frame <= wanted) page.preview_scene = play.name;
    preview.time_text = vga::pointer_to(page.preview_time);
    preview.scene = vga::pointer_to(page.preview_scene);
    return &preview;
}

// A moment the address's #t= names after the page opened ("83.5",
// "1:23.5"): the picture current then, as ?t= opens at.
EMSCRIPTEN_KEEPALIVE const vga::PageView* vga_seek_moment(const char* text, double now_ms) {
    if (!vga::player) return nullptr;
    vga::PagePlayer& page = *vga::player;
    const std::int64_t now = vga::ns_of_ms(now_ms);
    if (page.transport) {
        std::string why;
        const std::optional<vga::Where> where = vga::parse_where(text, why);
        const vga::Timeline so_far = page.path->frames().timeline();
        if (!where || !where->ns || !why.empty()) {
            page.notice = "That is not a time the player knows (" + vga::shown(text) +
                          "); write it as seconds or minutes and seconds, such as #t=83.5 or #t=1:23.5.";
        } else if (so_far.complete && *where->ns > so_far.end_ns) {
            page.notice = "That time is past the end (" + vga::length_text(so_far.end_ns) + "); the picture stays.";
        } else {
            page.notice.clear();
            page.transport->apply({vga::Control::seek_frame, static_cast<double>(vga::frame_at_time(*where->ns))}, now);
        }
    }
    return vga::view_at(page, now);
}

// The picture showing, for the page to save as a PNG; null before the
// first frame shows.
EMSCRIPTEN_KEEPALIVE const vga::PageKept* vga_picture() {
    if (!vga::player || !vga::player->transport || vga::player->cursor->frame() == 0) return nullptr;
    vga::PagePlayer& page = *vga::player;
    static vga::PngParts parts;
    static vga::PageKept kept;
    const std::uint64_t frame = page.cursor->frame();
    parts = vga::png_parts(page.cursor->picture());
    page.kept_scene = vga::play_name_at(page, frame);
    kept.header = vga::pointer_to(parts.header.data());
    kept.palette = vga::pointer_to(parts.palette.data());
    kept.rows = vga::pointer_to(parts.rows.data());
    kept.rows_size = static_cast<double>(parts.rows.size());
    kept.scene = vga::pointer_to(page.kept_scene);
    kept.hundredths = static_cast<double>(vga::frame_hundredths(frame));
    return &kept;
}

EMSCRIPTEN_KEEPALIVE const vga::PageClipView* vga_clip_step();

// Begins a clip: `kind` 0 the scene play showing, 1 from frame `from` to
// frame `to` (each at its time as the bar writes it, which --from and --to
// take back). Returns the first step's view, or null without a frame.
EMSCRIPTEN_KEEPALIVE const vga::PageClipView* vga_clip_start(int kind, double from, double to) {
    if (!vga::player || !vga::player->transport || vga::player->cursor->frame() == 0) return nullptr;
    vga::PagePlayer& page = *vga::player;
    const vga::PathFrames& frames = page.path->frames();
    const vga::Timeline timeline = frames.timeline();
    vga::FrameRange range;
    std::string scene;
    if (kind == 0) {
        const std::uint64_t showing = page.cursor->frame();
        const vga::ScenePlay* at = nullptr;
        for (const vga::ScenePlay& play : timeline.plays)
            if (play.first_frame != 0 && play.first_frame <= showing) at = &play;
        if (!at) return nullptr;
        range = {at->start_ns, at->end_ns};
        scene = at->name;
    } else {
        const auto first = static_cast<std::uint64_t>(std::max(1.0, std::min(from, to)));
        const auto last = static_cast<std::uint64_t>(std::max(1.0, std::max(from, to)));
        range = {vga::frame_hundredths(first) * 10'000'000, vga::frame_hundredths(last) * 10'000'000};
        scene = vga::play_name_at(page, first);
    }
    page.clip_scene = scene;
    page.clip_view.from_hundredths = static_cast<double>((range.from_ns + 9'999'999) / 10'000'000);
    page.clip_view.to_hundredths = static_cast<double>((range.to_ns + 9'999'999) / 10'000'000);
    page.clip.emplace(frames, range, timeline.end_ns);
    page.clip_frame_out = false;
    return vga_clip_step();
}

// The clip's next step: the page has compressed the frame of the step
// before, if any.
EMSCRIPTEN_KEEPALIVE const vga::PageClipView* vga_clip_step() {
    if (!vga::player || !vga::player->clip) return nullptr;
    vga::PagePlayer& page = *vga::player;
    vga::PageClip& clip = *page.clip;
    if (page.clip_frame_out) clip.pop();
    page.clip_frame_out = false;
    vga::PageClipView& view = page.clip_view;
    view.state = view.pixels = view.left = view.top = view.width = view.height = view.delay = 0;
    view.scene = vga::pointer_to(page.clip_scene);
    const vga::PageClip::Step step = clip.step();
    view.share = clip.share();
    page.kept_wanted = step == vga::PageClip::Step::waiting ? clip.wanted() : 0;
    switch (step) {
        case vga::PageClip::Step::waiting: view.state = 0; break;
        case vga::PageClip::Step::frame: {
            const vga::GifFrame& frame = clip.front();
            view.state = 1;
            view.pixels = vga::pointer_to(frame.pixels.data());
            view.left = frame.left;
            view.top = frame.top;
            view.width = frame.width;
            view.height = frame.height;
            view.delay = frame.delay;
            page.clip_frame_out = true;
            break;
        }
        case vga::PageClip::Step::done: view.state = 2; break;
        case vga::PageClip::Step::empty: view.state = 3; break;
    }
    return &view;
}

// The clip is saved or given up.
EMSCRIPTEN_KEEPALIVE void vga_clip_stop() {
    if (!vga::player) return;
    vga::player->clip.reset();
    vga::player->kept_wanted = 0;
}

// The path's keys as they stand, for the inspector's worker, a line each:
// the virtual time in nanoseconds, a tab and the key's bytes in hexadecimal.
EMSCRIPTEN_KEEPALIVE const char* vga_presses() {
    static std::string text;
    text.clear();
    if (!vga::player) return text.c_str();
    for (const vga::ScheduledKey& press : vga::player->path->presses()) {
        text += std::to_string(press.at_ns) + '\t';
        for (const char byte : press.key) vga::append_hex_byte(text, static_cast<unsigned char>(byte));
        text += '\n';
    }
    return text.c_str();
}

// The page's controls from the one table, a line each:
// "NAME\tNUMBER\tKEYS\tWORDS" (KEYS empty for a button alone), the page's
// timeline and speed slider as "seek-frame" and "set-speed", and the demo's
// key last as "demo\t\tKEYS\tWORDS".
EMSCRIPTEN_KEEPALIVE const char* vga_help() {
    static std::string help;
    help.clear();
    const auto line = [](std::string_view name, int number, std::string_view keys, std::string_view words) {
        help += std::string(name) + '\t' + (number >= 0 ? std::to_string(number) : "") + '\t' + std::string(keys) +
                '\t' + std::string(words) + '\n';
    };
    for (const vga::ControlRow& row : vga::control_rows())
        line(row.name, static_cast<int>(row.control), row.page_keys, row.words);
    line("seek-frame", static_cast<int>(vga::Control::seek_frame), "", "the timeline");
    line("set-speed", static_cast<int>(vga::Control::set_speed), "", "the speed");
    line("demo", -1, vga::demo_key_keys, vga::demo_key_words);
    return help.c_str();
}

}  // extern "C"
