// The type the formulas are evaluated in. The platform's own extended type
// (numeric/native_extended.hpp: the x87 type on x86, IEEE quad on aarch64),
// except on WebAssembly, which has no type with a 64-bit significand and
// would evaluate long double as IEEE quad in software: there, and in a build
// that asks for it with VGA_DOUBLE_DOUBLE (the margin check's double-double
// variant), it is the double-double of numeric/double_double.hpp, wider than
// the x87 type and made of hardware double operations.
#pragma once

#include <cstdint>

#include "numeric/native_extended.hpp"

#if defined(__wasm__) && !defined(VGA_DOUBLE_DOUBLE)
#define VGA_DOUBLE_DOUBLE 1
#endif

#if defined(VGA_DOUBLE_DOUBLE)
#include "numeric/double_double.hpp"
#endif

namespace vga {

#if defined(VGA_DOUBLE_DOUBLE)
using evaluation = DoubleDouble;

// A whole number in -32768..32767 as an integer.
inline std::int16_t whole_to_int16(const DoubleDouble& whole) {
    return static_cast<std::int16_t>(whole.high());
}
#else
using evaluation = native_extended;

inline std::int16_t whole_to_int16(native_extended whole) { return static_cast<std::int16_t>(whole); }
#endif

}  // namespace vga
