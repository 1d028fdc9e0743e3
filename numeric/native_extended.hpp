// The platform's own extended type and its sine and cosine. The widest
// floating type with at least a 64-bit significand: the x87 80-bit type on
// x86, IEEE quad on aarch64 Linux. Where long double is only a double the
// build says so at configure time and the formulas run in double, which the
// margin check (numeric/shadow.hpp) shows gives the same frames.
#pragma once

#include <cfloat>
#include <cmath>
#include <limits>

namespace vga {

using native_extended = long double;
static_assert(std::numeric_limits<native_extended>::digits >= std::numeric_limits<double>::digits,
              "formulas need at least double precision");
static_assert(std::numeric_limits<float>::is_iec559, "scene variables are IEEE single precision");

#if (defined(__i386__) || defined(__x86_64__)) && LDBL_MANT_DIG == 64
// Both from one x87 fsincos. It gives the same bits as fsin and fcos apart
// (the tests compare them over the angles the scenes use), and even for one
// of the two it is the quicker instruction: about 30 ns here against 34 ns
// for fcos alone. The last bit is not something any pixel of the demo
// depends on.
inline void sine_and_cosine(native_extended radians, native_extended& sin_value, native_extended& cos_value) {
    asm("fsincos" : "=t"(cos_value), "=u"(sin_value) : "0"(radians));
}

inline native_extended sine(native_extended radians) {
    native_extended sin_value, cos_value;
    sine_and_cosine(radians, sin_value, cos_value);
    return sin_value;
}

inline native_extended cosine(native_extended radians) {
    native_extended sin_value, cos_value;
    sine_and_cosine(radians, sin_value, cos_value);
    return cos_value;
}

// The nearest whole number in the current rounding (the default: ties to
// even), as nearbyint gives it, from one x87 frndint instead of a call.
inline native_extended nearest_whole(native_extended value) {
    native_extended result;
    asm("frndint" : "=t"(result) : "0"(value));
    return result;
}
#else
// Elsewhere the C library's sinl and cosl.
inline native_extended sine(native_extended radians) { return std::sin(radians); }
inline native_extended cosine(native_extended radians) { return std::cos(radians); }
inline void sine_and_cosine(native_extended radians, native_extended& sin_value, native_extended& cos_value) {
    sin_value = sine(radians);
    cos_value = cosine(radians);
}
inline native_extended nearest_whole(native_extended value) { return std::nearbyint(value); }
#endif

}  // namespace vga
