// The margin build's extended type. Every operation is carried out twice: in
// the platform's own extended type (what the demo computes) and in quad
// precision (a reference), together with a bound on how far any admitted
// evaluation of the formula can lie from its exact value. An admitted
// evaluation rounds each operation at least as finely as IEEE double and has
// a sine and cosine within 32 units in the last place.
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

#include "numeric/native_extended.hpp"

namespace vga {

using quad = __float128;

class Shadow {
public:
    constexpr Shadow() = default;
    // Constants and variables widen exactly: their bound is 0.
    constexpr Shadow(native_extended value)  // NOLINT: widening is implicit, as for long double
        : value_(value), reference_(value) {}
    constexpr Shadow(native_extended value, quad reference, quad bound)
        : value_(value), reference_(reference), bound_(bound) {}

    constexpr native_extended value() const { return value_; }
    constexpr quad reference() const { return reference_; }
    constexpr quad bound() const { return bound_; }
    constexpr bool exact() const { return bound_ == 0; }

private:
    native_extended value_ = 0;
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

// The sign of the platform's own value, zeros included.
inline bool signbit(const Shadow& x) { return std::signbit(x.value()); }

Shadow sine(const Shadow& radians);
Shadow cosine(const Shadow& radians);

enum class Rounding { store, hand_over, to_integer, floor };

// Checks one rounding and returns the platform's own value to be rounded.
native_extended checked_value(const Shadow& value, Rounding rounding, const SourcePlace& where);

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
// status, or 1 when a place was unsafe. The environment variable
// VGA_MARGIN_EVALUATION=single makes the demo's own evaluation (and the
// admitted ones) single precision: the control run that must fail.
int finish_margin_check(int status);

}  // namespace vga
