#include "numeric/shadow.hpp"

#include <quadmath.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <algorithm>

namespace vga {

namespace {

// How far an admitted evaluation may lie from the exact result of each
// operation, relative to it: in the platform's variant IEEE double or finer
// for the arithmetic and 32 units in the last place of double for sine and
// cosine; in the double-double variant the bounds that double_double.hpp
// states; single precision in the control run.
struct Admitted {
    const char* name;
    bool single_precision;
    quad add, multiply, divide;  // relative, each
    quad trig;                   // relative, for sine and cosine
    quad trig_floor;             // and absolute, besides
};

constexpr quad trig_ulps = 32;

Admitted admitted() {
    static const Admitted chosen = [] {
        const char* evaluation = std::getenv("VGA_MARGIN_EVALUATION");
        if (evaluation != nullptr && std::string_view(evaluation) == "single") {
            constexpr quad unit = 0x1p-24;
            return Admitted{"single precision", true, unit, unit, unit, 2 * trig_ulps * unit, 0};
        }
#if defined(VGA_DOUBLE_DOUBLE)
        return Admitted{"double-double, each operation within its stated bound", false,
                        double_double_bound::add, double_double_bound::multiply, double_double_bound::divide,
                        double_double_bound::sine_cosine, double_double_bound::sine_cosine_floor};
#else
        constexpr quad unit = 0x1p-53;
        return Admitted{"double precision or better", false, unit, unit, unit, 2 * trig_ulps * unit, 0};
#endif
    }();
    return chosen;
}

constexpr quad reference_unit = 0x1p-112;  // the reference's own rounding, with room
constexpr quad tiny = 0x1p-1000;           // covers results that underflow

quad magnitude(quad x) { return fabsq(x); }

// The demo's value as it evaluates it; in the control run every operation
// rounds to single precision.
evaluation evaluated(const evaluation& value) {
    return admitted().single_precision ? evaluation{static_cast<float>(value)} : value;
}

bool representable(quad x) {
    return admitted().single_precision ? quad{static_cast<float>(x)} == x : quad{static_cast<double>(x)} == x;
}

// A result: exact when its operands were and the operation lost nothing in
// quad and in every admitted evaluation; otherwise the propagated bound plus
// one rounding of the admitted evaluation (`unit`, relative) and one of the
// reference.
Shadow result(const evaluation& value, quad reference, quad propagated, bool exact, quad unit) {
    if (exact && representable(reference)) return {evaluated(value), reference, 0};
    const quad bound = propagated * (1 + unit) + (unit + reference_unit) * (magnitude(reference) + propagated) + tiny;
    return {evaluated(value), reference, bound};
}

// Exactness of a quad operation, by its error-free transformation.
bool sum_exact(quad a, quad b, quad sum) {
    const quad b_part = sum - a;
    return (a - (sum - b_part)) + (b - b_part) == 0;
}

// --- what the run checked ---------------------------------------------------

struct Place {
    std::string file;
    std::uint_least32_t line;
    Rounding rounding;
    auto operator<=>(const Place&) const = default;
};

struct Unsafe {
    std::uint64_t times = 0;
    quad worst_distance = 0;
    quad bound_there = 0;
    quad value_there = 0;
};

struct Record {
    std::uint64_t checked[4] = {};
    std::uint64_t comparisons = 0;
    quad closest_ratio = -1;  // smallest distance-to-boundary over bound among inexact values
    Place closest_place{};
    std::map<Place, Unsafe> unsafe;
    std::uint64_t unsafe_comparisons = 0;
    SourcePlace last_rounding;      // where the run was, for a comparison
    std::uint64_t own_outside = 0;  // roundings where the demo's value left the bound
    quad largest_own_excess = 0;
    // The double-double variant: per kind of operation, how many were
    // checked against their stated bound, the largest error relative to the
    // bound, and how many left it; and the conversions whose result differed
    // from the reference's.
    struct Operations {
        std::uint64_t checked = 0;
        quad largest = 0;  // error over bound
        std::uint64_t outside = 0;
    } operations[4];
    std::uint64_t conversions_differing = 0;
};

enum class Arithmetic { add, multiply, divide, sine_cosine };
[[maybe_unused]] const char* operation_name(Arithmetic operation) {
    switch (operation) {
        case Arithmetic::add: return "addition and subtraction";
        case Arithmetic::multiply: return "multiplication";
        case Arithmetic::divide: return "division";
        case Arithmetic::sine_cosine: return "sine and cosine";
    }
    return "operation";
}

Record& record() {
    static Record the_record;
    return the_record;
}

// The source file as the project names it (scenes/curves.cpp).
std::string project_file(const char* path) {
    std::string file(path);
    for (const char* folder : {"scenes/", "numeric/", "display/", "demo/"}) {
        if (const std::size_t at = file.rfind(folder); at != std::string::npos) return file.substr(at);
    }
    return file;
}

std::string scene_of(const std::string& file) {
    if (file.rfind("scenes/", 0) != 0) return "(outside the scenes)";
    std::string scene = file.substr(7);
    return scene.substr(0, scene.find('.'));
}

const char* rounding_name(Rounding rounding) {
    switch (rounding) {
        case Rounding::store: return "store to single precision";
        case Rounding::hand_over: return "hand-over to a drawing operation";
        case Rounding::to_integer: return "conversion to the nearest integer";
        case Rounding::floor: return "floor";
    }
    return "rounding";
}

std::string text(quad value) {
    char buffer[64];
    quadmath_snprintf(buffer, sizeof buffer, "%.10Qg", value);
    return buffer;
}

// The rounding cell around the reference: the two boundaries where the
// rounding changes. Midpoints between neighbouring singles, half-integers,
// or integers for the floor.
std::pair<quad, quad> cell_of(quad reference, Rounding rounding) {
    switch (rounding) {
        case Rounding::store:
        case Rounding::hand_over: {
            const float nearest = static_cast<float>(reference);
            const quad below = std::nextafter(nearest, -INFINITY);
            const quad above = std::nextafter(nearest, INFINITY);
            return {(below + nearest) / 2, (nearest + above) / 2};
        }
        case Rounding::to_integer: {
            const quad nearest = rintq(reference);
            return {nearest - quad{0.5}, nearest + quad{0.5}};
        }
        case Rounding::floor: {
            const quad whole = floorq(reference);
            return {whole, whole + 1};
        }
    }
    return {reference, reference};
}

// The double-double variant checks each of the demo's operations against
// its stated bound: the error of its result against the exact result of the
// operation on its operands as they are, from the quad reference. The
// reference's own error lies below 2^-110 of the result, which the check
// leaves room for.
[[maybe_unused]] void check_operation(Arithmetic operation, const evaluation& result, quad error, quad exact) {
#if defined(VGA_DOUBLE_DOUBLE)
    if (admitted().single_precision) return;
    const quad bound = operation == Arithmetic::add        ? quad{double_double_bound::add}
                       : operation == Arithmetic::multiply ? quad{double_double_bound::multiply}
                       : operation == Arithmetic::divide   ? quad{double_double_bound::divide}
                                                          : quad{double_double_bound::sine_cosine};
    const quad floor = operation == Arithmetic::sine_cosine ? quad{double_double_bound::sine_cosine_floor} : 0;
    const quad allowed = bound * magnitude(exact) + floor;
    const quad reach = magnitude(error) + 0x1p-110 * magnitude(exact);
    Record::Operations& kind = record().operations[static_cast<int>(operation)];
    ++kind.checked;
    if (allowed > 0) kind.largest = std::max(kind.largest, reach / allowed);
    if (reach > allowed) {
        if (kind.outside++ < 5) {
            std::fprintf(stderr, "margin check: %s left its stated bound: result %s, error %s against %s\n",
                         operation_name(operation), text(to_quad(result)).c_str(), text(error).c_str(),
                         text(exact).c_str());
        }
    }
#else
    (void)operation, (void)result, (void)error, (void)exact;
#endif
}

}  // namespace

Shadow operator+(const Shadow& a, const Shadow& b) {
    const quad sum = a.reference() + b.reference();
    const bool exact = a.exact() && b.exact() && sum_exact(a.reference(), b.reference(), sum);
    const evaluation value = a.value() + b.value();
#if defined(VGA_DOUBLE_DOUBLE)
    {
        const QuadPair x = quad_pair(a.value()), y = quad_pair(b.value()), z = quad_pair(value);
        const quad high = x.hi + y.hi;
        const quad high_part = high - x.hi;
        const quad high_rest = (x.hi - (high - high_part)) + (y.hi - high_part);  // x.hi + y.hi = high + this
        const quad error = (z.hi - high) + (z.lo - ((x.lo + y.lo) + high_rest));
        check_operation(Arithmetic::add, value, error, high + ((x.lo + y.lo) + high_rest));
    }
#endif
    return result(value, sum, a.bound() + b.bound(), exact, admitted().add);
}

Shadow operator-(const Shadow& a, const Shadow& b) { return a + (-b); }

Shadow operator-(const Shadow& a) { return {evaluated(-a.value()), -a.reference(), a.bound()}; }

Shadow operator*(const Shadow& a, const Shadow& b) {
    const quad product = a.reference() * b.reference();
    const bool exact = a.exact() && b.exact() && fmaq(a.reference(), b.reference(), -product) == 0;
    const quad propagated =
        magnitude(a.reference()) * b.bound() + magnitude(b.reference()) * a.bound() + a.bound() * b.bound();
    const evaluation value = a.value() * b.value();
#if defined(VGA_DOUBLE_DOUBLE)
    {
        const QuadPair x = quad_pair(a.value()), y = quad_pair(b.value()), z = quad_pair(value);
        const quad high = x.hi * y.hi;
        const quad high_rest = fmaq(x.hi, y.hi, -high);  // exact
        const quad rest = high_rest + (x.hi * y.lo + x.lo * y.hi + x.lo * y.lo);
        check_operation(Arithmetic::multiply, value, (z.hi - high) + (z.lo - rest), high + rest);
    }
#endif
    return result(value, product, propagated, exact, admitted().multiply);
}

Shadow operator/(const Shadow& a, const Shadow& b) {
    const quad quotient = a.reference() / b.reference();
    const bool exact = a.exact() && b.exact() && fmaq(quotient, b.reference(), -a.reference()) == 0;
    const quad room = magnitude(b.reference()) - b.bound();
    const quad propagated = room > 0 ? (a.bound() + magnitude(quotient) * b.bound()) / room : quad{INFINITY};
    const evaluation value = a.value() / b.value();
#if defined(VGA_DOUBLE_DOUBLE)
    {
        // The residual x - z y, nearly exact, over y.
        const QuadPair x = quad_pair(a.value()), y = quad_pair(b.value()), z = quad_pair(value);
        const quad residual = fmaq(-z.hi, y.hi, x.hi) + (x.lo - z.hi * y.lo - z.lo * y.hi - z.lo * y.lo);
        const quad divisor = y.hi + y.lo;
        check_operation(Arithmetic::divide, value, -residual / divisor, (x.hi + x.lo) / divisor);
    }
#endif
    return result(value, quotient, propagated, exact, admitted().divide);
}

namespace {

// The sine or cosine of the demo's own argument x = hi + lo, from quad: lo
// lies below 2^-105 of hi, so the function at hi plus its slope times lo.
void check_trig(const evaluation& argument, const evaluation& value, bool is_cosine) {
#if defined(VGA_DOUBLE_DOUBLE)
    const QuadPair x = quad_pair(argument), z = quad_pair(value);
    const quad exact = is_cosine ? cosq(x.hi) - sinq(x.hi) * x.lo : sinq(x.hi) + cosq(x.hi) * x.lo;
    check_operation(Arithmetic::sine_cosine, value, (z.hi - exact) + z.lo, exact);
#else
    (void)argument, (void)value, (void)is_cosine;
#endif
}

// Both have slope at most 1; the evaluation's own error is at most the
// admitted relative bound of the result, and the absolute one besides.
quad trig_own(quad reference, quad argument_bound) {
    return admitted().trig * (magnitude(reference) + argument_bound) + admitted().trig_floor;
}

}  // namespace

Shadow sine(const Shadow& radians) {
    const quad reference = sinq(radians.reference());
    const evaluation value = sine(radians.value());
    check_trig(radians.value(), value, false);
    if (radians.exact() && radians.reference() == 0) return {evaluated(value), 0, 0};
    return result(value, reference, radians.bound() + trig_own(reference, radians.bound()), false, admitted().add);
}

Shadow cosine(const Shadow& radians) {
    const quad reference = cosq(radians.reference());
    const evaluation value = cosine(radians.value());
    check_trig(radians.value(), value, true);
    return result(value, reference, radians.bound() + trig_own(reference, radians.bound()), false, admitted().add);
}

namespace {

// A decision is safe when both sides are exact or their intervals are apart.
bool decided(const Shadow& a, const Shadow& b, bool by_value, bool by_reference) {
    Record& run = record();
    ++run.comparisons;
    const bool apart = a.exact() && b.exact() ? true : magnitude(a.reference() - b.reference()) > a.bound() + b.bound();
    if (!apart || by_value != by_reference) {
        if (run.unsafe_comparisons++ < 5) {
            std::fprintf(stderr,
                         "margin check: UNSAFE comparison after %s:%u may decide differently: %s against %s, "
                         "bounds %s and %s\n",
                         project_file(run.last_rounding.file_name()).c_str(),
                         static_cast<unsigned>(run.last_rounding.line()), text(a.reference()).c_str(),
                         text(b.reference()).c_str(), text(a.bound()).c_str(), text(b.bound()).c_str());
        }
    }
    return by_value;
}

}  // namespace

bool operator<(const Shadow& a, const Shadow& b) {
    return decided(a, b, a.value() < b.value(), a.reference() < b.reference());
}
bool operator<=(const Shadow& a, const Shadow& b) {
    return decided(a, b, a.value() <= b.value(), a.reference() <= b.reference());
}
bool operator>(const Shadow& a, const Shadow& b) {
    return decided(a, b, a.value() > b.value(), a.reference() > b.reference());
}
bool operator>=(const Shadow& a, const Shadow& b) {
    return decided(a, b, a.value() >= b.value(), a.reference() >= b.reference());
}
bool operator==(const Shadow& a, const Shadow& b) {
    return decided(a, b, a.value() == b.value(), a.reference() == b.reference());
}
bool operator!=(const Shadow& a, const Shadow& b) {
    return decided(a, b, a.value() != b.value(), a.reference() != b.reference());
}

namespace {

// The double-double variant: the demo's own rounding of a value that lies
// safely inside one rounding cell must give what the reference's does
// (counted when it does not). This checks the conversions to float, to the
// nearest whole number and to the floor on every value the scenes round.
void check_conversion(const Shadow& value, Rounding rounding) {
#if defined(VGA_DOUBLE_DOUBLE)
    if (admitted().single_precision) return;
    bool same = true;
    switch (rounding) {
        case Rounding::store:
        case Rounding::hand_over:
            same = static_cast<float>(value.value()) == static_cast<float>(value.reference());
            break;
        case Rounding::to_integer: same = to_quad(nearest_whole(value.value())) == rintq(value.reference()); break;
        case Rounding::floor: same = to_quad(floor(value.value())) == floorq(value.reference()); break;
    }
    if (!same && record().conversions_differing++ < 5) {
        std::fprintf(stderr, "margin check: the demo's %s of %s differs from the reference's\n",
                     rounding_name(rounding), text(value.reference()).c_str());
    }
#else
    (void)value, (void)rounding;
#endif
}

}  // namespace

evaluation checked_value(const Shadow& value, Rounding rounding, const SourcePlace& where) {
    Record& run = record();
    ++run.checked[static_cast<int>(rounding)];
    run.last_rounding = where;
    // An exact value rounds the same in every evaluation; the demo's own
    // value must then be that very value.
    const quad own = to_quad(value.value());
    const quad off = magnitude(own - value.reference());
    if (value.exact() && off == 0) {
        check_conversion(value, rounding);
        return value.value();
    }

    // The demo's own value is checked as it is: a library can leave the
    // admitted error (the x87 fsin near multiples of pi does) and still round
    // the same; such a place is counted, not failed (but in the double-double
    // variant, whose every operation is checked against its bound, it fails).
    if (off > value.bound()) {
        ++run.own_outside;
        run.largest_own_excess = std::max(run.largest_own_excess, off / value.bound());
    }
    const quad reach = std::max(value.bound(), off);
    const auto [low, high] = cell_of(value.reference(), rounding);
    const quad distance = std::min(value.reference() - low, high - value.reference());
    const bool inside = low < value.reference() - reach && value.reference() + reach < high;
    if (inside) {
        const quad ratio = distance / reach;
        if (run.closest_ratio < 0 || ratio < run.closest_ratio) {
            run.closest_ratio = ratio;
            run.closest_place = {project_file(where.file_name()), where.line(), rounding};
        }
        check_conversion(value, rounding);
        return value.value();
    }
    Unsafe& unsafe = run.unsafe[{project_file(where.file_name()), where.line(), rounding}];
    if (unsafe.times++ == 0 || distance - reach < unsafe.worst_distance - unsafe.bound_there) {
        unsafe.worst_distance = distance;
        unsafe.bound_there = reach;
        unsafe.value_there = value.reference();
    }
    return value.value();
}

int finish_margin_check(int status) {
    const Record& run = record();
    std::fprintf(stderr,
                 "margin check (%s): %llu stores, %llu hand-overs, %llu integer conversions, %llu floors, "
                 "%llu comparisons\n",
                 admitted().name, static_cast<unsigned long long>(run.checked[0]),
                 static_cast<unsigned long long>(run.checked[1]), static_cast<unsigned long long>(run.checked[2]),
                 static_cast<unsigned long long>(run.checked[3]), static_cast<unsigned long long>(run.comparisons));
    bool own_failed = false;
#if defined(VGA_DOUBLE_DOUBLE)
    if (!admitted().single_precision) {
        for (int kind = 0; kind < 4; ++kind) {
            const Record::Operations& operations = run.operations[kind];
            std::fprintf(stderr,
                         "margin check: double-double %s: %llu operations checked, the largest error %s of its "
                         "stated bound%s\n",
                         operation_name(static_cast<Arithmetic>(kind)),
                         static_cast<unsigned long long>(operations.checked), text(operations.largest).c_str(),
                         operations.outside > 0 ? "; OUTSIDE it" : "");
            if (operations.outside > 0) {
                std::fprintf(stderr, "margin check: %llu double-double operations left their stated bound\n",
                             static_cast<unsigned long long>(operations.outside));
                own_failed = true;
            }
        }
        if (run.conversions_differing > 0) {
            std::fprintf(stderr, "margin check: %llu double-double roundings differed from the reference's\n",
                         static_cast<unsigned long long>(run.conversions_differing));
            own_failed = true;
        }
        if (run.own_outside > 0) own_failed = true;
    }
#endif
    if (run.own_outside > 0) {
        std::fprintf(stderr,
                     "margin check: at %llu roundings the demo's own value lay outside the admitted bound "
                     "(up to %s times it)%s\n",
                     static_cast<unsigned long long>(run.own_outside), text(run.largest_own_excess).c_str(),
                     own_failed ? "" : " and was checked as it is");
    }
    for (const auto& [place, unsafe] : run.unsafe) {
        std::fprintf(stderr,
                     "margin check: UNSAFE in scene %s at %s:%u, %s (%llu times): %s lies %s from a rounding "
                     "boundary, within its error bound %s\n",
                     scene_of(place.file).c_str(), place.file.c_str(), static_cast<unsigned>(place.line),
                     rounding_name(place.rounding), static_cast<unsigned long long>(unsafe.times),
                     text(unsafe.value_there).c_str(), text(unsafe.worst_distance).c_str(),
                     text(unsafe.bound_there).c_str());
    }
    if (run.unsafe.empty() && run.unsafe_comparisons == 0 && !own_failed) {
        if (run.closest_ratio >= 0) {
            std::fprintf(stderr,
                         "margin check: every rounding is safe; the closest inexact value is %s times its error "
                         "bound from a rounding boundary (scene %s, %s:%u, %s)\n",
                         text(run.closest_ratio).c_str(), scene_of(run.closest_place.file).c_str(),
                         run.closest_place.file.c_str(), static_cast<unsigned>(run.closest_place.line),
                         rounding_name(run.closest_place.rounding));
        }
        return status;
    }
    std::fprintf(stderr, "margin check: %zu unsafe places, %llu unsafe comparisons\n", run.unsafe.size(),
                 static_cast<unsigned long long>(run.unsafe_comparisons));
    return 1;
}

}  // namespace vga
