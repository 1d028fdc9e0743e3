// Who studies a run call by call: every call of an operation of the table,
// as the scene made it, with where it drew, what it set and what it cost.
// The session tells a listener only when one is installed; nobody listening
// costs a drawing call one test of a pointer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "display/call_site.hpp"
#include "display/operations.hpp"
#include "display/text.hpp"
#include "display/timeline.hpp"

namespace vga {

struct DisplayCall {
    explicit DisplayCall(Operation called) : operation(called) {}

    Operation operation;
    const ScenePlay* play = nullptr;  // nullptr for a call outside every play
    std::uint64_t number = 0;         // the call's number within its play, from 1
    // The present its pixels first show in (the next one due when it was
    // made; a call after a run's last present names the one that never came).
    std::uint64_t frame = 0;
    std::uint64_t time_ns = 0;  // the virtual time it was made at
    std::uint64_t cost_ns = 0;  // what it cost on the virtual clock
    CallSite site;              // the line of code that made it

    // The arguments as the scene passed them. draw_line and fill_box:
    // x1, y1, x2, y2; draw_circle: cx, cy, radius; each with `colour`.
    // set_text_cursor: row and column in `whole`.
    std::array<float, 4> coordinates{};
    int colour = 0;
    std::array<int, 2> whole{};
    // print_text: the text printed; poll_key: the key it returned (its
    // character, or code 0 and a scan code; empty when none was pending).
    // Bytes of code page 437.
    std::string_view text;
    // print_text: the text cursor it printed from.
    TextCursor before;

    // Where it drew, in whole pixels: a line's or box's two ends as rounded
    // (x1, y1, x2, y2), a circle's centre and radius, or in text cells a
    // text's first cell and the cursor after it (row, column, row, column),
    // the cursor's row and column.
    std::array<int, 4> at{};
    std::size_t at_count = 0;
    // The pixels it set, each counted once however often it was set.
    std::uint64_t pixels = 0;
};

class CallListener {
public:
    virtual ~CallListener() = default;
    // Told after the call has drawn and before its cost reaches the clock,
    // so before any present it makes due.
    virtual void called(const DisplayCall& call) = 0;
};

}  // namespace vga
