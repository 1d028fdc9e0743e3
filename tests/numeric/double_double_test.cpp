// The web edition's number type, double-double (numeric/double_double.hpp),
// against the __float128 reference: every operation within the bound it
// states (double_double_bound), over operands far wider than the scenes',
// the roundings of a store, to the nearest whole number and to the floor
// from the whole value, and sine and cosine over their domain.
#include <gtest/gtest.h>

#if defined(__SIZEOF_FLOAT128__)

#include <quadmath.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "numeric/double_double.hpp"

namespace vga {
namespace {

using quad = __float128;

// The exact value hi + lo as two quads (hi + lo need not fit in one).
struct Exact {
    quad hi;
    quad lo;
};
Exact exact(const DoubleDouble& x) {
    const quad hi = x.high(), lo = x.low();
    const quad sum = hi + lo;
    return {sum, (hi - sum) + lo};
}

// x - reference, where the reference is hi + lo in quad.
quad error(const DoubleDouble& x, quad reference_hi, quad reference_lo = 0) {
    const Exact e = exact(x);
    return (e.hi - reference_hi) + (e.lo - reference_lo);
}

std::string text(quad value) {
    char buffer[64];
    quadmath_snprintf(buffer, sizeof buffer, "%.20Qa", value);
    return buffer;
}

// Operands of every kind the formulas make: widened floats and doubles
// (lo zero) and full double-doubles, positive and negative, over a wide
// range of magnitudes.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    DoubleDouble next() {
        const int kind = static_cast<int>(random_() % 4);
        const double magnitude = std::ldexp(unit_(random_) + 0.5, static_cast<int>(random_() % 80) - 40);
        const double hi = (random_() & 1) ? magnitude : -magnitude;
        if (kind == 0) return static_cast<double>(static_cast<float>(hi));
        if (kind == 1) return hi;
        // A lo of up to half a unit in the last place of hi.
        const double lo = std::ldexp(unit_(random_) - 0.5, std::ilogb(hi) - 53);
        const double sum = hi + lo;
        return DoubleDouble::from_parts(sum, (hi - sum) + lo);
    }

private:
    std::mt19937_64 random_;
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

constexpr int samples = 400000;

// Relative error, with room for the reference's own rounding.
bool within(quad err, quad exact_value, double bound) {
    return fabsq(err) <= bound * fabsq(exact_value) * (1 - quad{0x1p-100}) - quad{0x1p-112} * fabsq(exact_value) ||
           err == 0;
}

TEST(DoubleDouble, AdditionWithinItsBound) {
    Operands operands(1);
    for (int i = 0; i < samples; ++i) {
        const DoubleDouble a = operands.next(), b = operands.next();
        const Exact x = exact(a), y = exact(b);
        // The exact sum x.hi + y.hi + x.lo + y.lo, the first pair split exactly.
        const quad high = x.hi + y.hi;
        const quad part = high - x.hi;
        const quad rest = ((x.hi - (high - part)) + (y.hi - part)) + (x.lo + y.lo);
        const DoubleDouble sum = a + b;
        ASSERT_TRUE(within(error(sum, high, rest), high + rest, double_double_bound::add))
            << text(a.high()) << " + " << text(b.high()) << ": error " << text(error(sum, high, rest));
        const DoubleDouble difference = a - b;
        ASSERT_EQ(difference.high(), (a + (-b)).high());
    }
}

TEST(DoubleDouble, MultiplicationWithinItsBound) {
    Operands operands(2);
    for (int i = 0; i < samples; ++i) {
        const DoubleDouble a = operands.next(), b = operands.next();
        const Exact x = exact(a), y = exact(b);
        const quad high = x.hi * y.hi;
        const quad rest = fmaq(x.hi, y.hi, -high) + (x.hi * y.lo + x.lo * y.hi + x.lo * y.lo);
        const DoubleDouble product = a * b;
        ASSERT_TRUE(within(error(product, high, rest), high + rest, double_double_bound::multiply))
            << text(a.high()) << " * " << text(b.high()) << ": error " << text(error(product, high, rest));
    }
}

TEST(DoubleDouble, DivisionWithinItsBound) {
    Operands operands(3);
    for (int i = 0; i < samples; ++i) {
        const DoubleDouble a = operands.next(), b = operands.next();
        const Exact x = exact(a), y = exact(b);
        const DoubleDouble quotient = a / b;
        const Exact z = exact(quotient);
        // (x - z y) / y, nearly exact.
        const quad residual = fmaq(-z.hi, y.hi, x.hi) + (x.lo - z.hi * y.lo - z.lo * y.hi - z.lo * y.lo);
        const quad value = (x.hi + x.lo) / (y.hi + y.lo);
        ASSERT_TRUE(within(residual / (y.hi + y.lo), value, double_double_bound::divide))
            << text(a.high()) << " / " << text(b.high());
    }
}

// Without a fused multiply-add the exact product comes from Dekker's
// algorithm, which a contraction of its steps would spoil.
TEST(DoubleDouble, ProductsOfDoublesAreExact) {
    std::mt19937_64 random(4);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < samples; ++i) {
        const double a = std::ldexp(unit(random), static_cast<int>(random() % 200) - 100);
        const double b = std::ldexp(unit(random), static_cast<int>(random() % 200) - 100);
        const DoubleDouble product = DoubleDouble{a} * DoubleDouble{b};
        ASSERT_EQ(error(product, quad{a} * quad{b}), 0) << a << " * " << b;
        // A sum whose exact value fits one quad: exponents within 60 of each other.
        const double c = std::ldexp(b, std::ilogb(a) - std::ilogb(b) + static_cast<int>(random() % 120) - 60);
        const DoubleDouble sum = DoubleDouble{a} + DoubleDouble{c};
        ASSERT_EQ(error(sum, quad{a} + quad{c}), 0) << a << " + " << c;
    }
}

TEST(DoubleDouble, StoresRoundTheWholeValue) {
    // A hi exactly halfway between two floats: lo decides, and with no lo
    // ties go to the even float.
    const float below = 1.0f, above = std::nextafter(1.0f, 2.0f);
    const double halfway = (double{below} + double{above}) / 2;
    EXPECT_EQ(static_cast<float>(DoubleDouble::from_parts(halfway, 0x1p-80)), above);
    EXPECT_EQ(static_cast<float>(DoubleDouble::from_parts(halfway, -0x1p-80)), below);
    EXPECT_EQ(static_cast<float>(DoubleDouble::from_parts(halfway, 0)), below);  // even
    const float odd = std::nextafter(above, 2.0f);
    const double odd_halfway = (double{above} + double{odd}) / 2;
    EXPECT_EQ(static_cast<float>(DoubleDouble::from_parts(odd_halfway, 0)), odd);  // even
    EXPECT_EQ(static_cast<float>(DoubleDouble::from_parts(odd_halfway, -0x1p-90)), above);
    EXPECT_EQ(static_cast<float>(DoubleDouble::from_parts(-halfway, -0x1p-80)), -above);
    EXPECT_EQ(static_cast<float>(DoubleDouble::from_parts(-halfway, 0x1p-80)), -below);
    // Below a power of two the floats lie twice as close.
    const double under_two = (2.0 + double{std::nextafter(2.0f, 0.0f)}) / 2;
    EXPECT_EQ(static_cast<float>(DoubleDouble::from_parts(under_two, 0x1p-70)), 2.0f);
    EXPECT_EQ(static_cast<float>(DoubleDouble::from_parts(under_two, -0x1p-70)), std::nextafter(2.0f, 0.0f));
    // Infinity and overflow decide alone.
    EXPECT_EQ(static_cast<float>(DoubleDouble::from_parts(1e300, -1.0)), INFINITY);
    EXPECT_EQ(static_cast<float>(DoubleDouble{-INFINITY}), -INFINITY);
    EXPECT_TRUE(std::isnan(static_cast<float>(DoubleDouble{NAN})));

    // Every other value as the reference rounds it, the whole value hi + lo
    // fitting one quad here (a lo within 60 bits of hi).
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < samples; ++i) {
        float f = static_cast<float>(std::ldexp(unit(random), static_cast<int>(random() % 60) - 30));
        // Near a boundary half the time.
        const double hi = (i & 1) ? (double{f} + double{std::nextafter(f, INFINITY)}) / 2 : double{f} * (1 + 0x1p-30 * unit(random));
        const double lo = std::ldexp(unit(random), std::ilogb(hi) - 54 - static_cast<int>(random() % 6));
        const DoubleDouble x = DoubleDouble::from_parts(hi + lo, (hi - (hi + lo)) + lo);
        const Exact e = exact(x);
        ASSERT_EQ(e.lo, 0);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(x)), std::bit_cast<std::uint32_t>(static_cast<float>(e.hi)))
            << text(e.hi);
    }
}

TEST(DoubleDouble, NearestWholeAndFloorOfTheWholeValue) {
    const auto nearest = [](double hi, double lo) { return nearest_whole(DoubleDouble::from_parts(hi, lo)); };
    EXPECT_EQ(nearest(2.5, 0).high(), 2);
    EXPECT_EQ(nearest(3.5, 0).high(), 4);
    EXPECT_EQ(nearest(2.5, 0x1p-60).high(), 3);
    EXPECT_EQ(nearest(2.5, -0x1p-60).high(), 2);
    EXPECT_EQ(nearest(3.5, -0x1p-60).high(), 3);
    EXPECT_EQ(nearest(-2.5, -0x1p-60).high(), -3);
    EXPECT_EQ(nearest(-2.5, 0x1p-60).high(), -2);
    EXPECT_EQ(nearest(7, -0x1p-60).high(), 7);
    EXPECT_EQ(nearest(1.49999, 0).high(), 1);
    const DoubleDouble big = nearest(0x1p53, 0.75);  // past 2^52 lo rounds
    EXPECT_EQ(big.high() + big.low(), 0x1p53 + 1);

    const auto below = [](double hi, double lo) { return floor(DoubleDouble::from_parts(hi, lo)); };
    EXPECT_EQ(below(3, -0x1p-60).high(), 2);
    EXPECT_EQ(below(3, 0x1p-60).high(), 3);
    EXPECT_EQ(below(-3, -0x1p-60).high(), -4);
    EXPECT_EQ(below(2.9, 0).high(), 2);
    EXPECT_EQ(below(-0.5, 0).high(), -1);
    const DoubleDouble big_floor = below(0x1p53, -0.5);
    EXPECT_EQ(big_floor.high() + big_floor.low(), 0x1p53 - 1);

    std::mt19937_64 random(6);
    std::uniform_real_distribution<double> unit(-40000.0, 40000.0);
    for (int i = 0; i < samples; ++i) {
        const double whole = std::nearbyint(unit(random));
        const double hi = (i & 1) ? whole + 0.5 : whole;
        const double lo = (i & 2) ? std::ldexp(unit(random), -70) : 0;
        const DoubleDouble x = DoubleDouble::from_parts(hi, lo);
        const Exact e = exact(x);
        ASSERT_EQ(nearest_whole(x).high(), static_cast<double>(rintq(e.hi + e.lo))) << hi << " " << lo;
        ASSERT_EQ(floor(x).high(), static_cast<double>(floorq(e.hi + e.lo))) << hi << " " << lo;
    }
}

TEST(DoubleDouble, ComparisonsFollowTheWholeValue) {
    const DoubleDouble one = 1.0;
    const DoubleDouble above = DoubleDouble::from_parts(1.0, 0x1p-80);
    const DoubleDouble below = DoubleDouble::from_parts(1.0, -0x1p-80);
    EXPECT_TRUE(below < one && one < above && below < above);
    EXPECT_TRUE(above > one && one >= one && one <= one && !(one < one));
    EXPECT_TRUE(one != above && one == DoubleDouble{1.0f});
    EXPECT_TRUE(DoubleDouble{0.0} == DoubleDouble{-0.0});
    EXPECT_TRUE(signbit(DoubleDouble{-0.0}) && !signbit(DoubleDouble{0.0}));
    EXPECT_FALSE(DoubleDouble{NAN} == DoubleDouble{NAN});
    EXPECT_FALSE(DoubleDouble{NAN} < one || DoubleDouble{NAN} >= one);
}

// sin and cos of the exact value x = hi + lo: lo lies below 2^-105 of hi.
quad reference_sine(const DoubleDouble& x) {
    const Exact e = exact(x);
    return sinq(e.hi) + cosq(e.hi) * e.lo;
}
quad reference_cosine(const DoubleDouble& x) {
    const Exact e = exact(x);
    return cosq(e.hi) - sinq(e.hi) * e.lo;
}

bool trig_within(const DoubleDouble& value, quad reference) {
    const quad allowed = double_double_bound::sine_cosine * fabsq(reference) + double_double_bound::sine_cosine_floor;
    return fabsq(error(value, reference)) + quad{0x1p-110} * fabsq(reference) <= allowed;
}

void expect_trig(const DoubleDouble& x) {
    DoubleDouble s, c;
    sine_and_cosine(x, s, c);
    ASSERT_TRUE(trig_within(s, reference_sine(x))) << "sine of " << text(exact(x).hi) << ": error "
                                                    << text(error(s, reference_sine(x)));
    ASSERT_TRUE(trig_within(c, reference_cosine(x))) << "cosine of " << text(exact(x).hi) << ": error "
                                                      << text(error(c, reference_cosine(x)));
    // sine and cosine apart give the very same bits.
    ASSERT_TRUE(sine(x) == s && cosine(x) == c) << text(exact(x).hi);
}

TEST(DoubleDouble, SineAndCosineWithinTheirBoundOverTheDomain) {
    std::mt19937_64 random(7);
    for (const double range : {0x1p-20, 0x1p-10, 1.0, 8.0, 100.0, 0x1p12, double_double_bound::sine_cosine_domain}) {
        std::uniform_real_distribution<double> unit(-range, range);
        for (int i = 0; i < samples / 4; ++i) {
            const double hi = unit(random);
            const double lo = (i & 1) ? std::ldexp(unit(random) / range, std::ilogb(hi) - 54) : 0;
            const double sum = hi + lo;
            expect_trig(DoubleDouble::from_parts(sum, (hi - sum) + lo));
        }
    }
}

TEST(DoubleDouble, SineAndCosineAtEveryTableAngle) {
    // The nearest double-double to j pi / 4096 and its neighbours reach
    // every entry of the table, as sine and as cosine, in every quarter.
    const quad pi = acosq(-1);
    for (int j = -8200; j <= 8200; ++j) {
        const quad angle = j * pi / 4096;
        const double hi = static_cast<double>(angle);
        const DoubleDouble x = DoubleDouble::from_parts(hi, static_cast<double>(angle - hi));
        expect_trig(x);
        expect_trig(DoubleDouble::from_parts(std::nextafter(hi, 1e9), 0));
    }
}

TEST(DoubleDouble, SineAndCosineNearMultiplesOfAQuarterTurn) {
    const quad quarter_turn = acosq(-1) / 2;
    for (int m = 1; m < 40000; ++m) {
        const double near = static_cast<double>(m * quarter_turn);
        for (const double x : {near, std::nextafter(near, 0.0), std::nextafter(near, 1e9)}) expect_trig(x);
    }
}

TEST(DoubleDouble, SineAndCosineOfTheScenesKindOfArgument) {
    // Sums and multiples of floats, as the scenes form them, up to the
    // largest the banner reaches (4 (t + p) near 14000).
    std::mt19937_64 random(8);
    std::uniform_real_distribution<float> unit(0.0f, 3600.0f);
    for (int i = 0; i < samples / 4; ++i) {
        const DoubleDouble t = unit(random), p = unit(random) / 1000;
        expect_trig(4 * (t + p));
        expect_trig(3 * (t - p));
        expect_trig((t + p) / DoubleDouble{57.29579f});
    }
}

TEST(DoubleDouble, SineOfZeroKeepsItsSign) {
    EXPECT_TRUE(signbit(sine(DoubleDouble{-0.0})));
    EXPECT_FALSE(signbit(sine(DoubleDouble{0.0})));
    EXPECT_EQ(cosine(DoubleDouble{0.0}).high(), 1.0);
    EXPECT_EQ(sine(DoubleDouble{0x1p-600}).high(), 0x1p-600);
}

}  // namespace
}  // namespace vga

#endif
