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

// How finely an admitted evaluation rounds: IEEE double, or single
// precision in the control run.
struct Admitted {
    bool single_precision;
    quad unit;  // half a unit in the last place, relative
};

Admitted admitted() {
    static const Admitted chosen = [] {
        const char* evaluation = std::getenv("VGA_MARGIN_EVALUATION");
        const bool single = evaluation != nullptr && std::string_view(evaluation) == "single";
        return Admitted{single, single ? quad{0x1p-24} : quad{0x1p-53}};
    }();
    return chosen;
}

constexpr quad reference_unit = 0x1p-112;  // the reference's own rounding, with room
constexpr quad tiny = 0x1p-1000;           // covers results that underflow
constexpr quad trig_ulps = 32;

quad magnitude(quad x) { return fabsq(x); }

// The platform's value as the demo evaluates it; in the control run every
// operation rounds to single precision.
native_extended evaluated(native_extended value) {
    return admitted().single_precision ? native_extended{static_cast<float>(value)} : value;
}

bool representable(quad x) {
    return admitted().single_precision ? quad{static_cast<float>(x)} == x : quad{static_cast<double>(x)} == x;
}

// A result: exact when its operands were and the operation lost nothing in
// quad and in every admitted evaluation; otherwise the propagated bound plus
// one rounding of the admitted evaluation and one of the reference.
Shadow result(native_extended value, quad reference, quad propagated, bool exact) {
    if (exact && representable(reference)) return {evaluated(value), reference, 0};
    const quad unit = admitted().unit;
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
    std::uint64_t own_outside = 0;  // roundings where the platform's value left the bound
    quad largest_own_excess = 0;
};

Record& record() {
    static Record the_record;
    return the_record;
}

// The source file as the project names it (scenes/curves.cpp).
std::string project_file(const char* path) {
    std::string file(path);
    for (const char* folder : {"scenes/", "numeric/", "display/", "sequencer/"}) {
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

}  // namespace

Shadow operator+(const Shadow& a, const Shadow& b) {
    const quad sum = a.reference() + b.reference();
    const bool exact = a.exact() && b.exact() && sum_exact(a.reference(), b.reference(), sum);
    return result(a.value() + b.value(), sum, a.bound() + b.bound(), exact);
}

Shadow operator-(const Shadow& a, const Shadow& b) { return a + (-b); }

Shadow operator-(const Shadow& a) { return {evaluated(-a.value()), -a.reference(), a.bound()}; }

Shadow operator*(const Shadow& a, const Shadow& b) {
    const quad product = a.reference() * b.reference();
    const bool exact = a.exact() && b.exact() && fmaq(a.reference(), b.reference(), -product) == 0;
    const quad propagated =
        magnitude(a.reference()) * b.bound() + magnitude(b.reference()) * a.bound() + a.bound() * b.bound();
    return result(a.value() * b.value(), product, propagated, exact);
}

Shadow operator/(const Shadow& a, const Shadow& b) {
    const quad quotient = a.reference() / b.reference();
    const bool exact = a.exact() && b.exact() && fmaq(quotient, b.reference(), -a.reference()) == 0;
    const quad room = magnitude(b.reference()) - b.bound();
    const quad propagated = room > 0 ? (a.bound() + magnitude(quotient) * b.bound()) / room : quad{INFINITY};
    return result(a.value() / b.value(), quotient, propagated, exact);
}

// Both have slope at most 1, and the library's own error is at most
// trig_ulps units in the last place of the result.
Shadow sine(const Shadow& radians) {
    const quad reference = sinq(radians.reference());
    if (radians.exact() && radians.reference() == 0) return {evaluated(sine(radians.value())), 0, 0};
    const quad own = 2 * trig_ulps * admitted().unit * (magnitude(reference) + radians.bound());
    return result(sine(radians.value()), reference, radians.bound() + own, false);
}

Shadow cosine(const Shadow& radians) {
    const quad reference = cosq(radians.reference());
    const quad own = 2 * trig_ulps * admitted().unit * (magnitude(reference) + radians.bound());
    return result(cosine(radians.value()), reference, radians.bound() + own, false);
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

native_extended checked_value(const Shadow& value, Rounding rounding, const SourcePlace& where) {
    Record& run = record();
    ++run.checked[static_cast<int>(rounding)];
    run.last_rounding = where;
    // An exact value rounds the same in every evaluation; the platform's own
    // value must then be that very value.
    const quad own = value.value();
    const quad off = magnitude(own - value.reference());
    if (value.exact() && off == 0) return value.value();

    // The platform's own value is checked as it is: a library can leave the
    // admitted error (the x87 fsin near multiples of pi does) and still round
    // the same; such a place is counted, not failed.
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
    const char* evaluation = admitted().single_precision ? "single precision" : "double precision or better";
    std::fprintf(stderr,
                 "margin check (%s): %llu stores, %llu hand-overs, %llu integer conversions, %llu floors, "
                 "%llu comparisons\n",
                 evaluation, static_cast<unsigned long long>(run.checked[0]),
                 static_cast<unsigned long long>(run.checked[1]), static_cast<unsigned long long>(run.checked[2]),
                 static_cast<unsigned long long>(run.checked[3]), static_cast<unsigned long long>(run.comparisons));
    if (run.own_outside > 0) {
        std::fprintf(stderr,
                     "margin check: at %llu roundings this platform's own value lay outside the admitted bound "
                     "(up to %s times it) and was checked as it is\n",
                     static_cast<unsigned long long>(run.own_outside), text(run.largest_own_excess).c_str());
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
    if (run.unsafe.empty() && run.unsafe_comparisons == 0) {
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
