// Sine and cosine of a double-double.
//
// The argument x is reduced against pi / 2048 held in four doubles (212
// bits): x = k pi / 2048 + r with k the nearest whole number to x 2048 / pi
// and |r| at most pi / 4096 and a little. The products k times the first two
// parts are exact, and so is the first subtraction (the two lie within a
// factor of two); the rest is summed exactly but for the last terms, far below
// r. Then
//   sin x = S + (C sin r + S (cos r - 1))
//   cos x = C + (C (cos r - 1) - S sin r)
// with S and C the sine and cosine of k pi / 2048 from a table of nearest
// double-doubles (a quarter turn in 1024 steps; the other quarters by
// symmetry), and sin r, cos r - 1 from their Taylor series, exact to far
// below 2^-100 for |r| < 2^-10.3, summed in double-double where a term needs
// it and in double where it does not:
//   sin r     = r + r z (-1/6 + z (1/120 - z (1/5040 - z / 362880)))
//   cos r - 1 = -z/2 + z^2 (1/24 - z (1/720 - z (1/40320 - z / 3628800)))
// with z = r^2. Each result is within double_double_bound::sine_cosine of the
// exact value (relative) for |x| up to double_double_bound::sine_cosine_domain;
// the tests check it against the __float128 reference over that range, and
// the margin check at every call the scenes make.
#include "numeric/double_double.hpp"

#include <cstdint>

namespace vga {

namespace {

using double_double_detail::fast_two_sum;
using double_double_detail::Pair;
using double_double_detail::parts;
using double_double_detail::split;
using double_double_detail::two_product;
using double_double_detail::two_sum;

constexpr Pair sines[] = {
#include "numeric/double_double_sines.inc"
};
constexpr int quarter = 2048;  // steps per quarter turn
static_assert(sizeof sines / sizeof sines[0] == quarter + 1);

// A table value with the halves of its hi, for exact products (Dekker's
// product needs both factors split). The halves are split where a value is
// looked up, exactly as they would be ahead: kept in the table they would
// double its size, a tenth of the page's program.
struct SineEntry {
    double hi, lo;
    double hi_top, hi_rest;
};
VGA_DOUBLE_DOUBLE_INLINE constexpr SineEntry entry(Pair value) {
    const Pair halves = split(value.hi);
    return {value.hi, value.lo, halves.hi, halves.lo};
}
constexpr SineEntry negated(const SineEntry& e) { return {-e.hi, -e.lo, -e.hi_top, -e.hi_rest}; }

// pi / 4096 = step1 + step2 + step3 + step4 + (below 2^-226), and its inverse.
constexpr double step1 = 0x1.921fb54442d18p-11;
constexpr double step2 = 0x1.1a62633145c07p-65;
constexpr double step3 = -0x1.f1976b7ed8fbcp-121;
constexpr double step4 = 0x1.4cf98e804177dp-175;
constexpr double inverse_step = 0x1.45f306dc9c883p+10;
// step1 in halves of 26 and 27 bits, for products with a whole k below 2^26.
constexpr Pair step1_halves = split(step1);
constexpr double small_k = 0x1p26;

// 1/6 as a double-double, with the halves of its hi; the coefficients of
// the terms that double precision carries well enough.
constexpr double sixth_hi = 0x1.5555555555555p-3, sixth_lo = 0x1.5555555555555p-57;
constexpr Pair sixth_halves = split(sixth_hi);
constexpr double over_24 = 0x1.5555555555555p-5;
constexpr double over_120 = 0x1.1111111111111p-7;
constexpr double over_720 = 0x1.6c16c16c16c17p-10;
constexpr double over_5040 = 0x1.a01a01a01a01ap-13;
constexpr double over_40320 = 0x1.a01a01a01a01ap-16;
constexpr double over_362880 = 0x1.71de3a556c734p-19;
constexpr double over_3628800 = 0x1.27e4fb7789f5cp-22;

// Dekker's product of a and b from their halves: exactly a b = p + the result.
VGA_DOUBLE_DOUBLE_INLINE double product_error(double p, Pair a, Pair b) {
    return ((a.hi * b.hi - p) + a.hi * b.lo + a.lo * b.hi) + a.lo * b.lo;
}

// k times a double, exactly: for a whole k below 2^26 its own halves are k
// and 0, so only the constant is split (at compile time).
VGA_DOUBLE_DOUBLE_INLINE Pair whole_times_step1(double k) {
    if (k < small_k && k > -small_k) {
        const double p = k * step1;
        return {p, (k * step1_halves.hi - p) + k * step1_halves.lo};
    }
    return two_product(k, step1);
}

// x = a + r with a = k pi / 4096 for the whole k nearest to x 4096 / pi, and
// sin a, cos a from the table.
struct Reduced {
    DoubleDouble r;
    SineEntry sin_a;
    SineEntry cos_a;
};

VGA_DOUBLE_DOUBLE_INLINE Reduced reduce(const DoubleDouble& x) {
    const double k = std::nearbyint(x.high() * inverse_step);
    const Pair p1 = whole_times_step1(k);
    const Pair p2 = two_product(k, step2);
    // x - k (step1 + step2 + step3 + step4): x.hi - p1.hi is exact (the two
    // lie within a factor of two); the other terms are summed without loss
    // down to those below 2^-140.
    const double s = x.high() - p1.hi;
    const Pair a = two_sum(s, -p2.hi);
    const Pair b = two_sum(x.low(), -p1.lo);
    const double small = (a.lo + b.lo) - (p2.lo + (k * step3 + k * step4));
    const Pair c = two_sum(b.hi, small);
    const Pair d = two_sum(a.hi, c.hi);
    const DoubleDouble r = parts(fast_two_sum(d.hi, d.lo + c.lo));

    // The table's angle: the quarter turn and the step within it.
    const auto turn = static_cast<std::int64_t>(k) & (4 * quarter - 1);
    const auto step = static_cast<std::size_t>(turn & (quarter - 1));
    const SineEntry up = entry(sines[step]);               // sin of the step
    const SineEntry down = entry(sines[quarter - step]);  // cos of the step
    switch (turn / quarter) {
        case 0: return {r, up, down};
        case 1: return {r, down, negated(up)};
        case 2: return {r, negated(up), negated(down)};
        default: return {r, negated(down), up};
    }
}

// What sin(a + r) and cos(a + r) are made of, for |r| <= pi / 8192 (2^-11.35):
//   sin(a + r) = S + C r - S r^2/2 - C r r^2/6 + C r t_sin + S t_cos
//   cos(a + r) = C - S r - C r^2/2 + S r r^2/6 - S r t_sin + C t_cos
// with S = sin a, C = cos a, and the Taylor tails
//   t_sin = r^4/120 - r^6/5040 + r^8/362880              (below 2^-52)
//   t_cos = r^4/24 - r^6/720 + r^8/40320 - r^10/3628800  (below 2^-50)
// The products C r, S r^2, C r r^2/6 (and their twins) lie far above 2^-56
// of the result and are taken exactly (Dekker's product) but for the
// rounding of their low parts; the tails, at most 2^-49 of it, in double.
struct Terms {
    Pair r_halves;
    double r_hi, r_lo;
    double z, z_lo;  // r^2
    Pair z_halves;
    double w, w_lo;  // r^2 / 6
    Pair w_halves;
    double tail_sin, tail_cos;
};

VGA_DOUBLE_DOUBLE_INLINE Terms terms(const DoubleDouble& r) {
    Terms t;
    t.r_hi = r.high();
    t.r_lo = r.low();
    t.r_halves = split(t.r_hi);
    t.z = t.r_hi * t.r_hi;
    t.z_lo = product_error(t.z, t.r_halves, t.r_halves) + 2 * t.r_hi * t.r_lo;
    t.z_halves = split(t.z);
    t.w = t.z * sixth_hi;
    t.w_lo = product_error(t.w, t.z_halves, sixth_halves) + (t.z * sixth_lo + t.z_lo * sixth_hi);
    t.w_halves = split(t.w);
    const double z = t.z;
    t.tail_sin = z * z * (over_120 - z * (over_5040 - z * over_362880));
    t.tail_cos = z * z * (over_24 - z * (over_720 - z * (over_40320 - z * over_3628800)));
    return t;
}

// The table value e times r, exactly but for the rounding of its low parts.
VGA_DOUBLE_DOUBLE_INLINE Pair times_r(const SineEntry& e, const Terms& t) {
    const double p = e.hi * t.r_hi;
    return {p, product_error(p, {e.hi_top, e.hi_rest}, t.r_halves) + (e.hi * t.r_lo + e.lo * t.r_hi)};
}

// e r^2 / 2.
VGA_DOUBLE_DOUBLE_INLINE Pair times_half_z(const SineEntry& e, const Terms& t) {
    const double p = e.hi * t.z;
    return {0.5 * p, 0.5 * (product_error(p, {e.hi_top, e.hi_rest}, t.z_halves) + (e.hi * t.z_lo + e.lo * t.z))};
}

// (e r) r^2 / 6, from e r.
VGA_DOUBLE_DOUBLE_INLINE Pair times_w(Pair er, const Terms& t) {
    const double p = er.hi * t.w;
    return {p, product_error(p, split(er.hi), t.w_halves) + (er.hi * t.w_lo + er.lo * t.w)};
}

// first + second - third - fourth + rest, the four large terms summed
// without loss.
VGA_DOUBLE_DOUBLE_INLINE DoubleDouble sum(double first, double second, double third, double fourth, double rest) {
    const Pair a = two_sum(first, second);
    const Pair b = two_sum(a.hi, -third);
    const Pair c = two_sum(b.hi, -fourth);
    return parts(fast_two_sum(c.hi, ((a.lo + b.lo) + c.lo) + rest));
}

VGA_DOUBLE_DOUBLE_INLINE DoubleDouble sine_of(const Reduced& x, const Terms& t) {
    const SineEntry& s = x.sin_a;
    const SineEntry& c = x.cos_a;
    const Pair cr = times_r(c, t);
    const Pair sz = times_half_z(s, t);
    const Pair crw = times_w(cr, t);
    const double rest = (s.lo + cr.lo) - (sz.lo + crw.lo) + (cr.hi * t.tail_sin + s.hi * t.tail_cos);
    return sum(s.hi, cr.hi, sz.hi, crw.hi, rest);
}

VGA_DOUBLE_DOUBLE_INLINE DoubleDouble cosine_of(const Reduced& x, const Terms& t) {
    const SineEntry& s = x.sin_a;
    const SineEntry& c = x.cos_a;
    const Pair sr = times_r(s, t);
    const Pair cz = times_half_z(c, t);
    const Pair srw = times_w(sr, t);
    const double rest = (c.lo - sr.lo) - (cz.lo - srw.lo) - (sr.hi * t.tail_sin - c.hi * t.tail_cos);
    return sum(c.hi, -sr.hi, cz.hi, -srw.hi, rest);
}

}  // namespace

DoubleDouble sine(const DoubleDouble& radians) {
    if (radians.high() == 0) return radians;  // the sign of a zero kept
    const Reduced x = reduce(radians);
    return sine_of(x, terms(x.r));
}

DoubleDouble cosine(const DoubleDouble& radians) {
    const Reduced x = reduce(radians);
    return cosine_of(x, terms(x.r));
}

void sine_and_cosine(const DoubleDouble& radians, DoubleDouble& sin_value, DoubleDouble& cos_value) {
    const Reduced x = reduce(radians);
    const Terms t = terms(x.r);
    sin_value = radians.high() == 0 ? radians : sine_of(x, t);
    cos_value = cosine_of(x, t);
}

}  // namespace vga
