// Double-double: a number as the unevaluated sum of two IEEE doubles, hi + lo
// with |lo| at most half a unit in the last place of hi, which gives a
// 106-bit significand from hardware double operations. The extended type of
// the web edition, where long double is IEEE quad in software: every
// operation here is a handful of double operations, and each is far more
// accurate than the x87 type's 64 bits.
//
// The algorithms and their error bounds are those of Joldes, Muller and
// Popescu, "Tight and rigorous error bounds for basic building blocks of
// double-word arithmetic" (ACM TOMS 44, 2017), with u = 2^-53, the unit
// roundoff of double:
//   a + b, a - b   AccurateDWPlusDW   relative error below 3u^2/(1 - 4u)
//                  DWPlusFP (b a double)            below 2u^2
//                  2Sum (both doubles)              exact
//   a * b          DWTimesDW1         relative error below 7u^2
//                  2Prod (both doubles)             exact
//   a / b          DWDivDW2           relative error below 15u^2 + 56u^3
//                  DWDivFP1 (b a double)            below 3.5u^2
// The bounds stated for the margin check (double_double_bound below) round
// these up; sine and cosine have their own, shown by the tests over a wide
// range against the __float128 reference and by the margin check at every
// call the scenes make. A store rounds the whole value, hi and lo, to single
// precision (nearest, ties to even); so do the conversion to the nearest
// whole number and the floor.
//
// Every result depends only on IEEE double operations in round-to-nearest,
// evaluated as written: the same bits on WebAssembly, x86-64 (SSE2) and
// aarch64, as long as no multiply-add is fused (-ffp-contract=off).
#pragma once

#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>

// The operations are a few instructions each: taken into the formulas that
// use them, they cost no call and their operands stay in registers.
#if !defined(VGA_DOUBLE_DOUBLE_INLINE)
#define VGA_DOUBLE_DOUBLE_INLINE [[gnu::always_inline]] inline
#endif

namespace vga {

static_assert(FLT_EVAL_METHOD == 0, "double-double needs double operations rounded to double, not wider");
static_assert(DBL_MANT_DIG == 53, "double-double needs IEEE double");

// The error bounds the margin check takes for this type, each relative to
// the exact result of the operation on the operands as they are (the exact
// value hi + lo of each); the x87 type's own are 2^-64 (one rounding to a
// 64-bit significand), so each is at least 2^38 times tighter. Sine and
// cosine: for arguments of magnitude up to sine_cosine_domain.
namespace double_double_bound {
inline constexpr double add = 0x1p-104;       // 4u^2
inline constexpr double multiply = 0x1p-103;  // 8u^2
inline constexpr double divide = 0x1p-102;    // 16u^2
// Sine and cosine: 2^-98 of the result, and 2^-140 besides (an argument that
// comes within 2^-40 of a multiple of pi/2 leaves a result that small, and
// the reduction's last terms lie near 2^-160 |x|).
inline constexpr double sine_cosine = 0x1p-98;
inline constexpr double sine_cosine_floor = 0x1p-140;
inline constexpr double sine_cosine_domain = 0x1p16;
}  // namespace double_double_bound

namespace double_double_detail {

struct Pair {
    double hi;
    double lo;
};

// a + b exactly, as the nearest double and the rest (Knuth).
VGA_DOUBLE_DOUBLE_INLINE constexpr Pair two_sum(double a, double b) {
    const double s = a + b;
    const double b_part = s - a;
    const double a_part = s - b_part;
    return {s, (a - a_part) + (b - b_part)};
}

// a + b exactly, when |a| >= |b| or a is zero (Dekker).
VGA_DOUBLE_DOUBLE_INLINE constexpr Pair fast_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a as two halves of at most 26 significant bits each (Veltkamp).
VGA_DOUBLE_DOUBLE_INLINE constexpr Pair split(double a) {
    const double scaled = 134217729.0 * a;  // 2^27 + 1
    const double hi = scaled - (scaled - a);
    return {hi, a - hi};
}

// a * b exactly, as the nearest double and the rest (Dekker), without a
// fused multiply-add, which WebAssembly does not have.
VGA_DOUBLE_DOUBLE_INLINE constexpr Pair two_product(double a, double b) {
    const double p = a * b;
    const Pair x = split(a);
    const Pair y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// The same when b is a float widened (24 significant bits), which is its
// own high half: Dekker's product with b's halves b and 0, the same exact
// result from fewer operations. A scene's variables are floats, so a
// formula multiplies by one at almost every step; inlined there, the test
// whether b is one is all but folded away.
VGA_DOUBLE_DOUBLE_INLINE constexpr Pair two_product_narrow(double a, double b) {
    if (static_cast<double>(static_cast<float>(b)) != b) return two_product(a, b);
    const double p = a * b;
    const Pair x = split(a);
    return {p, (x.hi * b - p) + x.lo * b};
}

}  // namespace double_double_detail

class DoubleDouble {
public:
    constexpr DoubleDouble() = default;
    // Floats, doubles and integers widen exactly (integers up to 2^53); a
    // long double only by name (nearest_to), so that none slips in.
    template <class Value>
    requires(std::integral<Value> || std::same_as<Value, float> || std::same_as<Value, double>)
    constexpr DoubleDouble(Value value)  // NOLINT: widening is implicit, as for long double
        : hi_(static_cast<double>(value)) {}
    // The double-double nearest to a long double (exact for the x87 type).
    // Named, not a constructor: an integer must widen through double alone.
    static DoubleDouble nearest_to(long double value) {
        const double hi = static_cast<double>(value);
        return from_parts(hi, static_cast<double>(value - static_cast<long double>(hi)));
    }
    // hi and lo as they are: |lo| at most half a unit in the last place of hi.
    static constexpr DoubleDouble from_parts(double hi, double lo) {
        DoubleDouble value;
        value.hi_ = hi;
        value.lo_ = lo;
        return value;
    }

    constexpr double high() const { return hi_; }
    constexpr double low() const { return lo_; }

    // The nearest double: hi itself.
    explicit constexpr operator double() const { return hi_; }
    // The nearest float to the whole value, ties to even.
    explicit constexpr operator float() const;
    explicit operator long double() const { return static_cast<long double>(hi_) + static_cast<long double>(lo_); }

private:
    double hi_ = 0;
    double lo_ = 0;
};

namespace double_double_detail {

VGA_DOUBLE_DOUBLE_INLINE constexpr DoubleDouble parts(Pair pair) { return DoubleDouble::from_parts(pair.hi, pair.lo); }

// DWTimesFP1: a double-double times a double; relative error below 1.5u^2 + 4u^3.
VGA_DOUBLE_DOUBLE_INLINE constexpr DoubleDouble times_double(const DoubleDouble& x, double y) {
    const Pair c = two_product(x.high(), y);
    const double cl2 = x.low() * y;
    const Pair t = fast_two_sum(c.hi, cl2);
    return parts(fast_two_sum(t.hi, t.lo + c.lo));
}

}  // namespace double_double_detail

// hi is the double nearest to hi + lo, and every rounding boundary between
// two floats is a double; so hi + lo rounds to the float nearest hi unless
// hi lies exactly on a boundary, halfway between two floats, where the sign
// of lo decides (and ties to even only when lo is zero). hi is halfway when
// the float beyond it, as far from it as the nearest on the other side, is a
// float (closer than halfway, that point lies between two floats). A float
// overflow, an infinity or a NaN in hi decides alone.
constexpr DoubleDouble::operator float() const {
    const float nearest = static_cast<float>(hi_);
    const double beside = hi_ - static_cast<double>(nearest);  // exact: both lie in one binade of floats
    if (lo_ == 0 || beside == 0 || (lo_ > 0) != (beside > 0)) return nearest;
    if (beside - beside != 0) return nearest;  // infinite or not a number
    const double beyond = hi_ + beside;  // exact: a multiple of hi's unit, below two float units from it
    const float other = static_cast<float>(beyond);
    return static_cast<double>(other) == beyond ? other : nearest;
}

VGA_DOUBLE_DOUBLE_INLINE constexpr DoubleDouble operator-(const DoubleDouble& x) { return DoubleDouble::from_parts(-x.high(), -x.low()); }

namespace double_double_detail {

// DWPlusFP: a double-double plus a double; relative error below 2u^2.
VGA_DOUBLE_DOUBLE_INLINE constexpr DoubleDouble plus_double(const DoubleDouble& x, double y) {
    const Pair s = two_sum(x.high(), y);
    return parts(fast_two_sum(s.hi, x.low() + s.lo));
}

// DWTimesDW1 for a y whose lo is zero: relative error below 7u^2.
VGA_DOUBLE_DOUBLE_INLINE constexpr DoubleDouble times_plain(const DoubleDouble& x, double y) {
    const Pair c = two_product_narrow(x.high(), y);
    return parts(fast_two_sum(c.hi, c.lo + x.low() * y));
}

// DWDivFP1: a double-double over a double; relative error below 3.5u^2.
VGA_DOUBLE_DOUBLE_INLINE constexpr DoubleDouble over_double(const DoubleDouble& x, double y) {
    const double th = x.high() / y;
    const Pair p = two_product(th, y);
    const double delta = ((x.high() - p.hi) - p.lo) + x.low();
    return parts(fast_two_sum(th, delta / y));
}

}  // namespace double_double_detail

// Where an operand is a plain double (a float or a whole number widened, or
// any result that came out exact) the operation takes a shorter way, with a
// bound no larger; inlined into a formula whose operand is a widened float,
// the test goes away. Otherwise: AccurateDWPlusDW.
VGA_DOUBLE_DOUBLE_INLINE constexpr DoubleDouble operator+(const DoubleDouble& x, const DoubleDouble& y) {
    using namespace double_double_detail;
    if (y.low() == 0) return x.low() == 0 ? parts(two_sum(x.high(), y.high())) : plus_double(x, y.high());
    if (x.low() == 0) return plus_double(y, x.high());
    const Pair s = two_sum(x.high(), y.high());
    const Pair t = two_sum(x.low(), y.low());
    const Pair v = fast_two_sum(s.hi, s.lo + t.hi);
    return parts(fast_two_sum(v.hi, t.lo + v.lo));
}

VGA_DOUBLE_DOUBLE_INLINE constexpr DoubleDouble operator-(const DoubleDouble& x, const DoubleDouble& y) { return x + (-y); }

// Two plain doubles: their exact product. Otherwise DWTimesDW1.
VGA_DOUBLE_DOUBLE_INLINE constexpr DoubleDouble operator*(const DoubleDouble& x, const DoubleDouble& y) {
    using namespace double_double_detail;
    if (y.low() == 0) return x.low() == 0 ? parts(two_product_narrow(x.high(), y.high())) : times_plain(x, y.high());
    if (x.low() == 0) return times_plain(y, x.high());
    const Pair c = two_product(x.high(), y.high());
    const double cross = x.high() * y.low() + x.low() * y.high();
    return parts(fast_two_sum(c.hi, c.lo + cross));
}

// Over a plain double DWDivFP1, otherwise DWDivDW2.
VGA_DOUBLE_DOUBLE_INLINE constexpr DoubleDouble operator/(const DoubleDouble& x, const DoubleDouble& y) {
    using namespace double_double_detail;
    if (y.low() == 0) return over_double(x, y.high());
    const double th = x.high() / y.high();
    const DoubleDouble r = times_double(y, th);
    const double pi_hi = x.high() - r.high();
    const double delta_lo = x.low() - r.low();
    const double delta = pi_hi + delta_lo;
    return parts(fast_two_sum(th, delta / y.high()));
}

// hi decides, and lo where the his are equal (both are the nearest doubles
// to their values, so that order is the order of the values).
VGA_DOUBLE_DOUBLE_INLINE constexpr bool operator==(const DoubleDouble& x, const DoubleDouble& y) {
    return x.high() == y.high() && x.low() == y.low();
}
VGA_DOUBLE_DOUBLE_INLINE constexpr bool operator!=(const DoubleDouble& x, const DoubleDouble& y) { return !(x == y); }
VGA_DOUBLE_DOUBLE_INLINE constexpr bool operator<(const DoubleDouble& x, const DoubleDouble& y) {
    return x.high() < y.high() || (x.high() == y.high() && x.low() < y.low());
}
VGA_DOUBLE_DOUBLE_INLINE constexpr bool operator>(const DoubleDouble& x, const DoubleDouble& y) { return y < x; }
VGA_DOUBLE_DOUBLE_INLINE constexpr bool operator<=(const DoubleDouble& x, const DoubleDouble& y) {
    return x.high() < y.high() || (x.high() == y.high() && x.low() <= y.low());
}
VGA_DOUBLE_DOUBLE_INLINE constexpr bool operator>=(const DoubleDouble& x, const DoubleDouble& y) { return y <= x; }

inline bool signbit(const DoubleDouble& x) { return std::signbit(x.high()); }

// The largest whole number not above the value. A hi that is not whole lies
// between the same two whole numbers as hi + lo (whole numbers are doubles);
// a whole hi is the floor unless lo is negative, or past 2^52, the floor of
// lo added.
inline DoubleDouble floor(const DoubleDouble& x) {
    const double whole = std::floor(x.high());
    if (whole != x.high()) return whole;
    return double_double_detail::parts(double_double_detail::fast_two_sum(whole, std::floor(x.low())));
}

// The nearest whole number, ties to even. Only when hi lies halfway between
// two whole numbers can lo decide; past 2^52 hi is whole and lo rounds.
inline DoubleDouble nearest_whole(const DoubleDouble& x) {
    const double nearest = std::nearbyint(x.high());
    const double beside = x.high() - nearest;  // exact
    if (beside == 0) return double_double_detail::parts(double_double_detail::fast_two_sum(nearest, std::nearbyint(x.low())));
    if (x.low() != 0 && (beside == 0.5 || beside == -0.5) && (x.low() > 0) == (beside > 0))
        return nearest + (beside > 0 ? 1.0 : -1.0);
    return nearest;
}

// Sine and cosine, each within double_double_bound::sine_cosine of the exact
// value for |radians| up to double_double_bound::sine_cosine_domain.
DoubleDouble sine(const DoubleDouble& radians);
DoubleDouble cosine(const DoubleDouble& radians);
void sine_and_cosine(const DoubleDouble& radians, DoubleDouble& sin_value, DoubleDouble& cos_value);

}  // namespace vga
