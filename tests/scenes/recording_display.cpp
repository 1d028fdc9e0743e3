/*
 * Turns the display calls of a scene into entries in the one open CallRecorder. Each recording
 * function goes through active() to record(), which counts the call, extends the order of runs and
 * returns a slot to fill only if a test asked for that call. Tests therefore open a recorder and
 * set its ranges and keys before playing a scene, then read the results back. The comparison
 * helpers at the centre work on float bits, so a failure shows the exact values.
 */
#include "tests/scenes/recording_display.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

#include "display/display.hpp"
#include "numeric/fatal.hpp"
#include "numeric/numeric.hpp"

namespace vga::recording {

namespace {
// Points to the open recorder without owning it; the constructor sets it and the destructor clears
// it, so recorders can only follow one another.
CallRecorder* current = nullptr;
}

void append(std::vector<CallRun>& stretches, Op op, std::uint64_t length) {
    if (!stretches.empty() && stretches.back().op == op) {
        stretches.back().length += length;
    } else {
        stretches.push_back({op, length});
    }
}

std::vector<CallRun> repeated(const std::vector<CallRun>& frame, std::uint64_t times) {
    std::vector<CallRun> stretches;
    for (std::uint64_t i = 0; i < times; ++i) {
        // Going through append also joins runs across the seam between two repeats: a frame of one
        // operation with length 2, repeated 3 times, gives a single run of 6.
        for (const CallRun& stretch : frame) append(stretches, stretch.op, stretch.length);
    }
    return stretches;
}

CallRecorder::CallRecorder() {
    if (current != nullptr) {
        std::fputs("a second display recorder was opened while one is active\n", stderr);
        std::abort();
    }
    current = this;
}

CallRecorder::~CallRecorder() { current = nullptr; }

CallRecorder& CallRecorder::active() {
    if (current == nullptr) {
        std::fputs("a display operation was called with no recorder open\n", stderr);
        std::abort();
    }
    return *current;
}

void CallRecorder::keep(Op op, std::uint64_t first, std::uint64_t count) {
    // Stored as a half-open range, so first 5 and count 2 match calls 5 and 6. The sum must not
    // pass the 64-bit maximum, which keep_all respects by starting at 0.
    ranges_[op.index].emplace_back(first, first + count);
}

void CallRecorder::keep_all(Op op) { keep(op, 0, std::numeric_limits<std::uint64_t>::max()); }

void CallRecorder::key_at_poll(std::uint64_t poll, std::string text) { keys_[poll] = std::move(text); }

bool CallRecorder::wanted(Op op, std::uint64_t index) const {
    // Returning at the first match means a call covered by overlapping ranges is stored once.
    for (const auto& [first, end] : ranges_[op.index]) {
        if (index >= first && index < end) return true;
    }
    return false;
}

Call* CallRecorder::record(Op op) {
    // The index is the count before this call, so the first call is 0. Counting and run tracking
    // happen before the range check and so cover calls that are not kept.
    const std::uint64_t index = counts_[op.index]++;
    append(stretches_, op);
    if (!wanted(op, index)) return nullptr;
    // Later calls of the same operation may grow this vector and move its elements, so the
    // returned pointer must be used at once.
    Call& call = kept_[op.index].emplace_back();
    call.op = op;
    call.index = index;
    return &call;
}

std::string CallRecorder::next_key() {
    // The poll now being made is already counted.
    const auto found = keys_.find(count(op("poll_key")));
    return found == keys_.end() ? std::string() : found->second;
}

const Call& CallRecorder::call(Op op, std::uint64_t index) const {
    const std::vector<Call>& calls = kept(op);
    // Binary search works because record appends calls in rising index order.
    const auto found = std::lower_bound(calls.begin(), calls.end(), index,
                                        [](const Call& call, std::uint64_t i) { return call.index < i; });
    if (found != calls.end() && found->index == index) return *found;
    ADD_FAILURE() << "call " << index << " of operation " << op.index << " was not kept";
    // ADD_FAILURE does not stop the test, so the caller still needs a valid reference; it gets a
    // default Call that outlives the function.
    static const Call missing{};
    return missing;
}

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }
float from_bits(std::uint32_t value) { return std::bit_cast<float>(value); }

namespace {
std::string show(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (0x%08X)", static_cast<double>(value), bits(value));
    return text;
}
}  // namespace

::testing::AssertionResult same_single(float actual, float expected) {
    // Comparing bits tells 0.0 from -0.0 and lets a NaN match an identical NaN, unlike == on
    // floats.
    if (bits(actual) == bits(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << show(actual) << " is not " << show(expected);
}

::testing::AssertionResult near_single(float actual, double expected, double tolerance) {
    // A NaN makes this comparison false and so counts as a failure.
    if (std::fabs(static_cast<double>(actual) - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << show(actual) << " is not within " << tolerance << " of " << expected;
}

::testing::AssertionResult same_points(const Call& call, const std::array<float, 4>& expected) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (bits(call.at[i]) != bits(expected[i])) {
            return ::testing::AssertionFailure() << "call " << call.index << ", coordinate " << i << ": "
                                                 << show(call.at[i]) << " is not " << show(expected[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

namespace {
// Coordinates are handed over rounded to single precision, as the display does.
void record_points(Op op, extended x1, extended y1, extended x2, extended y2, int colour) {
    // A null result means the call is already counted but its arguments are not wanted.
    if (Call* call = CallRecorder::active().record(op)) {
        call->at = {single(x1), single(y1), single(x2), single(y2)};
        call->colour = colour;
    }
}
}  // namespace

}  // namespace vga::recording

namespace vga {

using recording::op;
using recording::Op;
using recording::CallRecorder;

void set_graphics_mode() { CallRecorder::active().record(op("set_graphics_mode")); }

void draw_line(extended x1, extended y1, extended x2, extended y2, int colour, CallSite) {
    recording::record_points(op("draw_line"), x1, y1, x2, y2, colour);
}

void fill_box(extended x1, extended y1, extended x2, extended y2, int colour, CallSite) {
    recording::record_points(op("fill_box"), x1, y1, x2, y2, colour);
}

void draw_circle(extended cx, extended cy, extended radius, int colour, CallSite) {
    if (recording::Call* call = CallRecorder::active().record(op("draw_circle"))) {
        // A circle has three values; the fourth is set to 0 so that all of at is defined.
        call->at = {single(cx), single(cy), single(radius), 0.0f};
        call->colour = colour;
    }
}

void clear_screen(CallSite) { CallRecorder::active().record(op("clear_screen")); }

void set_text_cursor(int row, int column, CallSite) {
    if (recording::Call* call = CallRecorder::active().record(op("set_text_cursor"))) {
        call->row = row;
        call->column = column;
    }
}

void print_text(std::string_view text, CallSite) {
    // Assigning to the std::string copies the characters, so the record does not depend on the
    // caller's buffer.
    if (recording::Call* call = CallRecorder::active().record(op("print_text"))) call->text = text;
}

std::string poll_key(CallSite) {
    CallRecorder& recorder = CallRecorder::active();
    recording::Call* call = recorder.record(op("poll_key"));
    std::string key = recorder.next_key();
    if (call != nullptr) call->text = key;
    return key;
}

// Throwing hands control back up to whoever catches ProgramExit, so the test process keeps
// running; nothing is recorded.
void end_program() { throw ProgramExit{0}; }

void delay_loop(extended limit) {
    const std::uint64_t passes = run_delay_passes(limit);
    CallRecorder& recorder = CallRecorder::active();
    if (recording::Call* call = recorder.record(op("delay"))) call->passes = passes;
    // The total grows for every delay, including those whose Call is not kept.
    recorder.add_delay_passes(passes);
}

void begin_scene_play(std::string_view) { CallRecorder::active().record(op("begin_scene_play")); }
void end_scene_play() { CallRecorder::active().record(op("end_scene_play")); }

}  // namespace vga
