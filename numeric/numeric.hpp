// The number rules every scene follows: single-precision variables, formulas
// in 64-bit-significand extended precision, rounding at every store.
#pragma once

#include <cstdint>
#include <limits>

namespace vga {

using extended = long double;
static_assert(std::numeric_limits<extended>::digits == 64,
              "the scenes need long double with a 64-bit significand (x87 extended)");
static_assert(std::numeric_limits<float>::is_iec559, "scene variables are IEEE single precision");

// A scene variable. Reading it widens exactly to extended, so any formula
// built from variables is evaluated in extended precision; assigning to it
// rounds to single precision, nearest with ties to even. There is no float
// arithmetic on a Single: every operator goes through the extended type.
class Single {
public:
    constexpr Single() = default;
    constexpr Single(extended value) : value_(static_cast<float>(value)) {}  // NOLINT: every store rounds
    constexpr operator extended() const { return value_; }                   // NOLINT: every read widens
    constexpr float value() const { return value_; }

private:
    float value_ = 0.0f;
};

// The rounding of a store or of a hand-over to a drawing operation.
constexpr float single(extended value) { return static_cast<float>(value); }

// Extended-precision sine and cosine of an angle in radians, from the x87
// unit: one instruction each, and the last bit is not something any pixel of
// the demo depends on.
inline extended sine(extended radians) {
    extended result;
    asm("fsin" : "=t"(result) : "0"(radians));
    return result;
}

inline extended cosine(extended radians) {
    extended result;
    asm("fcos" : "=t"(result) : "0"(radians));
    return result;
}

// The sine and cosine of one angle in radians.
struct SineCosine {
    extended sine;
    extended cosine;
};

// Both from one x87 fsincos where there is one: it gives the same bits as
// fsin and fcos apart and costs little more than one of them.
inline SineCosine sine_and_cosine(extended radians) {
#if defined(__i386__) || defined(__x86_64__)
    extended sin_value;
    extended cos_value;
    asm("fsincos" : "=t"(cos_value), "=u"(sin_value) : "0"(radians));
    return {sin_value, cos_value};
#else
    return {sine(radians), cosine(radians)};
#endif
}

// Largest whole number not above the value, still a floating-point value.
extended floor_of(extended value);

// Nearest integer, ties to even, as a 16-bit signed integer; a value outside
// -32768..32767 stops the program with "Overflow".
std::int16_t to_integer(extended value);

// Counted loop: the start is stored, the limit and step are held in single
// precision from entry, the test comes before every pass, and afterwards the
// variable keeps the first value that failed the test.
template <class Body>
void counted_loop(Single& variable, extended start, extended limit, extended step, Body&& body) {
    variable = start;
    const Single held_limit = limit;
    const Single held_step = step;
    const bool rising = extended{held_step} >= 0;
    while (rising ? variable <= held_limit : variable >= held_limit) {
        body();
        variable = variable + held_step;
    }
}

// The pacing loop: an empty counted loop of limit + 1 passes (0, 1, ..., limit)
// that really runs. Returns the passes made; the display operation
// delay_loop charges them to the virtual clock.
std::uint64_t run_delay_passes(extended limit);

}  // namespace vga
