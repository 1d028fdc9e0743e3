// A stand-in for the display services that records what the scenes ask of
// it. It always counts every operation and keeps their order as stretches
// (one entry per stretch of consecutive equal operations); the full arguments are
// kept only for the calls a test asks for, so a whole scene stays cheap.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/operations.hpp"

namespace vga::recording {

// What the recorder tells apart: every operation of the display's table,
// then the calls that the stats do not count as operations.
inline constexpr std::array<std::string_view, 4> uncounted_ops = {"set_graphics_mode", "delay", "begin_scene_play",
                                                                  "end_scene_play"};
inline constexpr std::size_t op_count = operation_count + uncounted_ops.size();

struct Op {
    std::size_t index = 0;
    bool operator==(const Op&) const = default;
};

// The recorded operation with this name; an unknown name does not compile.
consteval Op op(std::string_view name) {
    for (std::size_t i = 0; i < operation_count; ++i) {
        if (operation_table[i].name == name) return {i};
    }
    for (std::size_t i = 0; i < uncounted_ops.size(); ++i) {
        if (uncounted_ops[i] == name) return {operation_count + i};
    }
    throw "not a recorded operation";
}

// One call as the display received it.
struct Call {
    Op op{};
    std::uint64_t index = 0;    // among the calls of this operation, from 0
    std::array<float, 4> at{};  // line and box x1 y1 x2 y2; circle cx cy radius, each as single
    int colour = 0;
    int row = 0;  // set_text_cursor
    int column = 0;
    std::string text;          // print_text; poll_key: the text it returned
    std::uint64_t passes = 0;  // delay
};

// A run of consecutive calls of one operation.
struct CallRun {
    Op op;
    std::uint64_t length;
    bool operator==(const CallRun&) const = default;
};

// Appends a stretch, joining it to the last one when the operation is the same.
void append(std::vector<CallRun>& stretches, Op op, std::uint64_t length = 1);

// A frame's stretches repeated, joined as the recorder joins them.
std::vector<CallRun> repeated(const std::vector<CallRun>& frame, std::uint64_t times);

// The display while one CallRecorder exists: it receives every call. Only one at
// a time.
class CallRecorder {
public:
    CallRecorder();
    ~CallRecorder();
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    // Keep the full calls of an operation with index first .. first + count - 1.
    void keep(Op op, std::uint64_t first, std::uint64_t count = 1);
    void keep_all(Op op);
    // poll_key returns this text at the given poll, counted from 1; every
    // other poll finds no key.
    void key_at_poll(std::uint64_t poll, std::string text);

    std::uint64_t count(Op op) const { return counts_[op.index]; }
    std::uint64_t delay_passes() const { return delay_passes_; }
    const std::vector<CallRun>& stretches() const { return stretches_; }
    // The kept calls of one operation, in call order.
    const std::vector<Call>& kept(Op op) const { return kept_[op.index]; }
    // The kept call of an operation with this index; fails the test if absent.
    const Call& call(Op op, std::uint64_t index) const;

    // Used by the stand-in operations.
    Call* record(Op op);
    std::string next_key();
    void add_delay_passes(std::uint64_t passes) { delay_passes_ += passes; }
    static CallRecorder& active();

private:
    bool wanted(Op op, std::uint64_t index) const;

    std::array<std::uint64_t, op_count> counts_{};
    std::vector<CallRun> stretches_;
    std::array<std::vector<Call>, op_count> kept_{};
    std::array<std::vector<std::pair<std::uint64_t, std::uint64_t>>, op_count> ranges_{};
    std::map<std::uint64_t, std::string> keys_;
    std::uint64_t delay_passes_ = 0;
};

// The exact bits of a single-precision value, for exact comparisons.
std::uint32_t bits(float value);
float from_bits(std::uint32_t bits);

// Checks of single-precision values: bit for bit, or within a tolerance where
// only an approximate value is known. Both print the values in full.
::testing::AssertionResult same_single(float actual, float expected);
::testing::AssertionResult near_single(float actual, double expected, double tolerance);
// All four coordinates of a line or box, bit for bit.
::testing::AssertionResult same_points(const Call& call, const std::array<float, 4>& expected);

}  // namespace vga::recording
