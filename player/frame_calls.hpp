// The calls that drew one frame of a path and who last set each of its
// pixels, for the page's inspector. A listener on a headless play of the
// path keeps the calls of the frame in progress and, for every pixel, the
// last call that set it, from whichever frame: a call's number is written
// into three planes of the size of the screen, a byte of it in each, by the
// same raster code that drew the call, so the planes hold, at any present,
// the number of the last setter of each pixel. Nothing of this runs unless
// such a play is made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/call_listener.hpp"
#include "display/session.hpp"
#include "display/surface.hpp"
#include "display/text.hpp"

namespace vga {

// A call as the inspector keeps it: the call as told, with its text, its
// play's name and the text cursor it printed from kept, so that it can be
// written as --calls writes it and drawn again.
struct KeptCall {
    explicit KeptCall(const DisplayCall& told) : call(told) {}
    DisplayCall call;  // its text and play are read from the fields below (see told())
    std::string text;
    std::string play;  // empty for a call outside every play
};

// The call as the listener was told it, pointing into `kept` and `play`
// (which holds the play's name; it must outlive the result).
DisplayCall told(const KeptCall& kept, ScenePlay& play);

// Draws the call again on `surface` as the session drew it.
void draw_again(const KeptCall& kept, Surface& surface);

// The pixels the call set (y * screen_width + x), each once: what it changed
// on a surface where no pixel holds a colour and each row of text cells
// holds a value of its own, so a scroll changes every pixel it moves too.
std::vector<std::uint32_t> pixels_set(const KeptCall& kept);

// Who last set a pixel.
struct Setter {
    std::string_view play;  // empty outside every play
    std::uint64_t number = 0;
    std::uint64_t frame = 0;
    std::uint8_t attribute = 0;  // the colour it drew (a text's glyphs have their own)
    bool text = false;
};

class FrameCalls final : public CallListener {
public:
    FrameCalls();

    void called(const DisplayCall& call) override;

    // The calls of frame `frame` when it is the present just made (the
    // calls since the present before it); empty when it made none.
    const std::vector<KeptCall>& calls_of(std::uint64_t frame) const;
    // The last call that set pixel (x, y) so far; empty when no call has
    // (the graphics mode's black screen).
    std::optional<Setter> setter_at(int x, int y) const;

private:
    struct SetterRecord {
        std::uint32_t play;  // into plays_; none for a call outside every play
        std::uint32_t number;
        std::uint32_t frame;
        std::uint8_t attribute;
        bool text;
    };
    static constexpr std::uint32_t none = 0xFFFFFF;
    // Setters are numbered into this many before their numbers are given
    // again to those that still own a pixel: more than the screen's pixels.
    static constexpr std::uint32_t most_setters = 1U << 19;

    std::uint32_t play_index(const DisplayCall& call);
    void stamp(const KeptCall& kept, std::uint32_t setter);
    void renumber();
    std::uint32_t owner(std::size_t pixel) const {
        return planes_[0].data()[pixel] | planes_[1].data()[pixel] << 8 | planes_[2].data()[pixel] << 16;
    }

    std::uint64_t building_ = 0;  // the frame whose calls calls_ holds
    std::vector<KeptCall> calls_;
    std::vector<std::string> plays_;
    std::vector<SetterRecord> setters_;
    std::array<Surface, 3> planes_;
};

}  // namespace vga
