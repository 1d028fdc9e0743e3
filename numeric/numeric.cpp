#include "numeric/numeric.hpp"

#include <cmath>

#include "numeric/fatal.hpp"

namespace vga {

extended floor_of(extended value, const SourcePlace& where) {
    return std::floor(checked_value(value, Rounding::floor, where));
}

std::int16_t to_integer(extended value, const SourcePlace& where) {
    // The default rounding: ties to even.
    const native_extended nearest = std::nearbyint(checked_value(value, Rounding::to_integer, where));
    if (!(nearest >= -32768.0L && nearest <= 32767.0L)) throw FatalError(overflow);
    return static_cast<std::int16_t>(nearest);
}

std::uint64_t run_delay_passes(extended limit) {
    // The counter is a plain float added in single precision. That is the
    // store rounding of a Single to the bit: the sum of two singles is exact
    // in extended precision, so rounding it once gives the float sum. Where
    // long double is quad in software (aarch64) and in the margin build's
    // shadow arithmetic, 47 million passes would otherwise cost minutes.
    const float held_limit = single(limit);
    if (held_limit >= static_cast<float>(most_delay_passes))
        throw FatalError(overflow, "delay_loop: a limit of 2^24 or more never ends in a single-precision counter");
    std::uint64_t passes = 0;
    float counter = 0.0f;
    while (counter <= held_limit) {
        // An empty pass the compiler must keep: the counter goes through
        // memory it cannot see into, so the loop can be neither removed nor
        // replaced by its final value.
        asm volatile("" : "+m"(counter));
        ++passes;
        counter = counter + 1.0f;
    }
    return passes;
}

}  // namespace vga
