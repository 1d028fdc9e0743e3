#include "numeric/numeric.hpp"

#include <cmath>

#include "numeric/fatal.hpp"

namespace vga {

extended floor_of(extended value) { return std::floor(value); }

std::int16_t to_integer(extended value) {
    const extended nearest = std::nearbyint(value);  // the default rounding: ties to even
    if (!(nearest >= -32768.0L && nearest <= 32767.0L)) throw FatalError(overflow);
    return static_cast<std::int16_t>(nearest);
}

std::uint64_t run_delay_passes(extended limit) {
    std::uint64_t passes = 0;
    // The counter is a single-precision number like every scene variable.
    // Its float addition rounds exactly as counter + 1 formed in extended
    // precision and then stored would (64 significand bits are more than
    // twice 24 plus 2, so the double rounding cannot differ), and every
    // value it takes here is a whole number below 2^24 anyway.
    float counter = 0.0f;
    const float held_limit = single(limit);
    while (counter <= held_limit) {
        // An empty pass the compiler must keep: it is told the counter may
        // have changed in the register that holds it, so the loop can be
        // neither removed nor replaced by its final value, and no pass
        // goes through memory.
#if defined(__SSE__)
        asm volatile("" : "+x"(counter));
#elif defined(__aarch64__)
        asm volatile("" : "+w"(counter));
#else
        asm volatile("" : "+m"(counter));
#endif
        ++passes;
        counter = counter + 1.0f;
    }
    return passes;
}

}  // namespace vga
