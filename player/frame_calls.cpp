/*
 * Keeps the calls of the frame in progress and, for each pixel, which call set it last. `called`
 * copies a call, gives it a setter number and has `stamp` draw that number over the pixels the
 * call drew; `setter_at` joins the planes' bytes back into the number and looks up its record. The
 * list of calls starts afresh with a new frame, but planes and setters go on, since a pixel may
 * have been set frames ago. The planes hold indices into `setters_`, so the two must change
 * together.
 */
#include "player/frame_calls.hpp"

#include <algorithm>

#include "display/raster.hpp"

namespace vga {

namespace {

Point first_end(const DisplayCall& call) { return {call.at[0], call.at[1]}; }
Point second_end(const DisplayCall& call) { return {call.at[2], call.at[3]}; }

// Draws what the call drew with `attribute` in place of its colour (a text
// draws its own).
void draw_with(const KeptCall& kept, Surface& surface, std::uint8_t attribute) {
    const DisplayCall& call = kept.call;
    if (call.operation == operation("draw_line")) {
        rasterise_line(surface, first_end(call), second_end(call), attribute);
    } else if (call.operation == operation("fill_box")) {
        rasterise_box(surface, first_end(call), second_end(call), attribute);
    } else if (call.operation == operation("draw_circle")) {
        rasterise_circle(surface, first_end(call), call.at[2], attribute);
    } else if (call.operation == operation("clear_screen")) {
        surface.fill(attribute);
    } else if (call.operation == operation("print_text")) {
        // A copy of the kept cursor, so that the call can be drawn again from the same place.
        TextCursor cursor = call.before;
        print_at_cursor(surface, cursor, kept.text);
    }
}

bool draws(const DisplayCall& call) {
    return call.operation != operation("set_text_cursor") && call.operation != operation("poll_key");
}

}  // namespace

DisplayCall told(const KeptCall& kept, ScenePlay& play) {
    DisplayCall call = kept.call;
    call.text = kept.text;
    play.name = kept.play;
    // Only the name in `play` is filled in; its other fields stay as the caller left them.
    call.play = kept.play.empty() ? nullptr : &play;
    return call;
}

void draw_again(const KeptCall& kept, Surface& surface) {
    const int colour = kept.call.operation == operation("clear_screen") ? 0 : kept.call.colour;
    draw_with(kept, surface, attribute_of(colour));
}

std::vector<std::uint32_t> pixels_set(const KeptCall& kept) {
    // Drawn colours are 0 to 15; the rows of text cells hold 16 to 45.
    Surface marked;
    for (int y = 0; y < screen_height; ++y)
        std::fill_n(marked.row(y), screen_width, static_cast<std::uint8_t>(16 + y / cell_height));
    const Surface before = marked;
    draw_again(kept, marked);
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < screen_pixels; ++i)
        if (marked.data()[i] != before.data()[i]) pixels.push_back(i);
    return pixels;
}

FrameCalls::FrameCalls() {
    // 0xFF in all three planes reads back as 0xFFFFFF, which is `none`: no pixel has a setter yet.
    for (Surface& plane : planes_) plane.fill(0xFF);
}

const std::vector<KeptCall>& FrameCalls::calls_of(std::uint64_t frame) const {
    static const std::vector<KeptCall> no_calls;
    // One frame's calls are held at a time; another frame gets the shared empty list, so the
    // reference is valid either way.
    return frame == building_ ? calls_ : no_calls;
}

std::uint32_t FrameCalls::play_index(const DisplayCall& call) {
    if (!call.play || call.play->number < 1) return none;
    // Play numbers start at 1, so play 3 goes to index 2; plays skipped on the way have empty
    // names until they make a call.
    const auto index = static_cast<std::size_t>(call.play->number - 1);
    if (plays_.size() <= index) plays_.resize(index + 1);
    if (plays_[index].empty()) plays_[index] = call.play->name;
    return static_cast<std::uint32_t>(index);
}

void FrameCalls::called(const DisplayCall& call) {
    if (call.frame != building_) {
        calls_.clear();
        building_ = call.frame;
    }
    KeptCall& kept = calls_.emplace_back(call);
    kept.text = call.text;
    // Comes before the return below, so that a play's name is kept even when this call draws
    // nothing.
    const std::uint32_t play = play_index(call);
    if (call.play) kept.play = call.play->name;
    if (!draws(call) || call.pixels == 0) return;
    // Must come before the number is chosen: the clear itself becomes setter 0, and its stamp
    // overwrites every old number in the planes.
    if (call.operation == operation("clear_screen")) setters_.clear();  // it sets every pixel
    if (setters_.size() == most_setters) renumber();
    const auto setter = static_cast<std::uint32_t>(setters_.size());
    setters_.push_back({play, static_cast<std::uint32_t>(call.number), static_cast<std::uint32_t>(call.frame),
                        attribute_of(call.colour), call.operation == operation("print_text")});
    stamp(kept, setter);
}

void FrameCalls::stamp(const KeptCall& kept, std::uint32_t setter) {
    if (kept.call.operation == operation("print_text")) {
        // A text's glyphs have colours of their own: its pixels are found.
        for (const std::uint32_t pixel : pixels_set(kept))
            for (std::size_t byte = 0; byte < planes_.size(); ++byte)
                planes_[byte].set(static_cast<int>(pixel % screen_width), static_cast<int>(pixel / screen_width),
                                  static_cast<std::uint8_t>(setter >> (8 * byte)));
        return;
    }
    // Setter 70000 (0x11170) is drawn as 0x70, 0x11 and 0x01, one byte per plane. Numbers stay
    // below `most_setters`, so the third byte is at most 7 and no number reads as `none`.
    for (std::size_t byte = 0; byte < planes_.size(); ++byte)
        draw_with(kept, planes_[byte], static_cast<std::uint8_t>(setter >> (8 * byte)));
}

// Drops the setters that own no pixel any more. There are more numbers than pixels, so some always
// come free. The new numbers follow the order of the pixels, not of the calls.
void FrameCalls::renumber() {
    std::vector<std::uint32_t> renumbered(most_setters, none);
    std::vector<SetterRecord> kept;
    for (std::size_t pixel = 0; pixel < screen_pixels; ++pixel) {
        const std::uint32_t old = owner(pixel);
        if (old == none) continue;
        if (renumbered[old] == none) {
            renumbered[old] = static_cast<std::uint32_t>(kept.size());
            kept.push_back(setters_[old]);
        }
        // Each pixel is read and rewritten in its turn, so those still ahead hold old numbers; the
        // table gives all pixels of one setter the same new one.
        const std::uint32_t now = renumbered[old];
        for (std::size_t byte = 0; byte < planes_.size(); ++byte)
            planes_[byte].set(static_cast<int>(pixel % screen_width), static_cast<int>(pixel / screen_width),
                              static_cast<std::uint8_t>(now >> (8 * byte)));
    }
    setters_ = std::move(kept);
}

std::optional<Setter> FrameCalls::setter_at(int x, int y) const {
    if (!Surface::on_screen(x, y)) return std::nullopt;
    const std::uint32_t number = owner(static_cast<std::size_t>(y) * screen_width + static_cast<std::size_t>(x));
    if (number == none) return std::nullopt;
    const SetterRecord& record = setters_[number];
    Setter setter;
    // A view into `plays_`: a later call may grow that vector and move its strings, so it is to be
    // read before then.
    if (record.play != none) setter.play = plays_[record.play];
    setter.number = record.number;
    setter.frame = record.frame;
    setter.attribute = record.attribute;
    setter.text = record.text;
    return setter;
}

}  // namespace vga
