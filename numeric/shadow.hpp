// The margin build's extended type. Every operation is carried out twice: in
// the evaluation type (what the demo computes: the platform's extended type,
// or double-double in the VGA_DOUBLE_DOUBLE variant) and in quad precision
// (a reference), together with a bound on how far any admitted evaluation of
// the formula can lie from its exact value. In the platform's variant an
// admitted evaluation rounds each operation at least as finely as IEEE
// double and has a sine and cosine within 32 units in the last place; in the
// double-double variant the bounds are the ones double_double.hpp states for
// each operation, and every operation the demo carries out is checked
// against its bound with the quad reference of that one operation.
//
// Every rounding of a formula's value (a store to a Single, a hand-over to a
// drawing operation, a conversion to an integer) then checks that no value
// within the bound can round differently: the value is exact, or the bound
// keeps it strictly inside one rounding cell. A comparison checks that no
// value within the bounds can decide it differently. So every admitted
// evaluation (x87, IEEE quad, double) gives the same stores, and the same
// frames. The run reports the unsafe places, by scene and source line, at
// its end (finish_margin_check).
#pragma once

#include <cmath>
#include <concepts>
#include "numeric/source_place.hpp"

#include "numeric/evaluation.hpp"

namespace vga {

using quad = __float128;

// The exact value of an evaluation-type value in quad: hi + lo (the
// double-double's lo can lie too far below hi for one quad).
struct QuadPair {
    quad hi;
    quad lo;
};
constexpr QuadPair quad_pair(native_extended value) { return {value, 0}; }
constexpr quad to_quad(native_extended value) { return value; }
#if defined(VGA_DOUBLE_DOUBLE)
constexpr QuadPair quad_pair(const DoubleDouble& value) {
    const quad hi = value.high(), lo = value.low();
    const quad sum = hi + lo;
    return {sum, (hi - sum) + lo};
}
constexpr quad to_quad(const DoubleDouble& value) { return quad{value.high()} + quad{value.low()}; }
#endif

class Shadow {
public:
    constexpr Shadow() = default;
    // Constants and variables widen exactly: their bound is 0.
    constexpr Shadow(evaluation value)  // NOLINT: widening is implicit, as for long double
        : value_(value), reference_(to_quad(value)) {}
#if defined(VGA_DOUBLE_DOUBLE)
    // Floats, doubles and integers, as double-double takes them.
    constexpr Shadow(double value)  // NOLINT: widening is implicit, as for long double
        : Shadow(evaluation{value}) {}
#endif
    constexpr Shadow(evaluation value, quad reference, quad bound)
        : value_(value), reference_(reference), bound_(bound) {}

    constexpr evaluation value() const { return value_; }
    constexpr quad reference() const { return reference_; }
    constexpr quad bound() const { return bound_; }
    constexpr bool exact() const { return bound_ == 0; }

private:
    evaluation value_ = 0;
    quad reference_ = 0;
    quad bound_ = 0;
};

Shadow operator+(const Shadow& a, const Shadow& b);
Shadow operator-(const Shadow& a, const Shadow& b);
Shadow operator*(const Shadow& a, const Shadow& b);
Shadow operator/(const Shadow& a, const Shadow& b);
Shadow operator-(const Shadow& a);

bool operator<(const Shadow& a, const Shadow& b);
bool operator<=(const Shadow& a, const Shadow& b);
bool operator>(const Shadow& a, const Shadow& b);
bool operator>=(const Shadow& a, const Shadow& b);
bool operator==(const Shadow& a, const Shadow& b);
bool operator!=(const Shadow& a, const Shadow& b);

// The sign of the demo's own value, zeros included.
inline bool signbit(const Shadow& x) {
    using std::signbit;  // the double-double type has its own
    return signbit(x.value());
}

Shadow sine(const Shadow& radians);
Shadow cosine(const Shadow& radians);

enum class Rounding { store, hand_over, to_integer, floor };

// Checks one rounding and returns the demo's own value to be rounded.
evaluation checked_value(const Shadow& value, Rounding rounding, const SourcePlace& where);

// A coordinate or radius handed to a drawing operation, with the place of
// the call in the source.
struct Coordinate {
    template <class Value>
    requires std::convertible_to<Value, Shadow> Coordinate(const Value& given,  // NOLINT: a hand-over is implicit
                                                           const SourcePlace& call = SourcePlace::current())
        : value(given), where(call) {}
    Shadow value;
    SourcePlace where;
};
inline float single(const Coordinate& coordinate) {
    return static_cast<float>(checked_value(coordinate.value, Rounding::hand_over, coordinate.where));
}

// Prints what the run checked, and every unsafe place; returns the run's
// status, or 1 when a place was unsafe (or, in the double-double variant,
// an operation left its stated bound). The environment variable
// VGA_MARGIN_EVALUATION=single makes the demo's own evaluation (and the
// admitted ones) single precision: the control run that must fail.
int finish_margin_check(int status);

}  // namespace vga
