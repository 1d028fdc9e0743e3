// The number rules every scene follows: single-precision variables, formulas
// in extended precision, rounding at every store.
#pragma once

#include <concepts>
#include <cmath>
#include <cstdint>
#include "numeric/source_place.hpp"

#include "numeric/evaluation.hpp"

#if defined(VGA_MARGIN)
#include "numeric/shadow.hpp"
#endif

namespace vga {

#if defined(VGA_MARGIN)
// The margin build: every formula carries a quad reference and an error
// bound, and every rounding below is checked against them.
using extended = Shadow;
#else
using extended = evaluation;

// Where a value is rounded (a store, a hand-over to a drawing operation, a
// conversion to an integer). Only the margin build looks at it; here the
// value passes as it is.
enum class Rounding { store, hand_over, to_integer, floor };
constexpr evaluation checked_value(evaluation value, Rounding, const SourcePlace&) { return value; }

// A coordinate or radius handed to a drawing operation.
using Coordinate = extended;
constexpr float single(extended value) { return static_cast<float>(value); }
#endif

// A scene variable. Reading it widens exactly to extended, so any formula
// built from variables is evaluated in extended precision; assigning to it
// rounds to single precision, nearest with ties to even. There is no float
// arithmetic on a Single: every operator goes through the extended type.
class Single {
public:
    constexpr Single() = default;
    // Every store rounds. `where` is the place of the store in the source.
    template <class Value>
    requires std::convertible_to<Value, extended>
    constexpr Single(const Value& value,  // NOLINT: every store rounds
                     const SourcePlace& where = SourcePlace::current())
        : value_(static_cast<float>(checked_value(extended(value), Rounding::store, where))) {}
    constexpr operator extended() const { return static_cast<extended>(value_); }  // NOLINT: every read widens
    constexpr float value() const { return value_; }

private:
    float value_ = 0.0f;
};

// The sine and cosine of one angle in radians, from one call: on x87 one
// fsincos, which gives the same bits as fsin and fcos apart; in double-double
// one argument reduction and one pair of series.
struct SineCosine {
    extended sine;
    extended cosine;
};
#if defined(VGA_MARGIN)
inline SineCosine sine_and_cosine(const extended& radians) { return {sine(radians), cosine(radians)}; }
#else
inline SineCosine sine_and_cosine(extended radians) {
    SineCosine both;
    sine_and_cosine(radians, both.sine, both.cosine);
    return both;
}
#endif

// Largest whole number not above the value, still a floating-point value.
extended floor_of(extended value, const SourcePlace& where = SourcePlace::current());

// Nearest integer, ties to even, as a 16-bit signed integer; a value outside
// -32768..32767 stops the program with "Overflow".
std::int16_t to_integer(extended value, const SourcePlace& where = SourcePlace::current());

// Counted loop: the start is stored, the limit and step are held in single
// precision from entry, the test comes before every pass, and afterwards the
// variable keeps the first value that failed the test.
template <class Body>
void counted_loop(Single& variable, extended start, extended limit, extended step, Body&& body,
                  const SourcePlace& where = SourcePlace::current()) {
    variable = Single(start, where);
    const Single held_limit(limit, where);
    const Single held_step(step, where);
    const bool rising = extended{held_step} >= 0;
    while (rising ? variable <= held_limit : variable >= held_limit) {
        body();
        variable = Single(variable + held_step, where);
    }
}

// The most passes one pacing loop can make: its single-precision counter
// counts every whole number up to 2^24, and 2^24 + 1 rounds back to 2^24.
inline constexpr std::uint64_t most_delay_passes = std::uint64_t{1} << 24;

// The pacing loop: an empty counted loop of limit + 1 passes (0, 1, ..., limit)
// that really runs. Returns the passes made; the display operation
// delay_loop charges them to the virtual clock. A limit that is 2^24 or more
// once held in single precision (infinity too) would never end: it stops the
// program with "Overflow" before the first pass.
std::uint64_t run_delay_passes(extended limit);

}  // namespace vga
