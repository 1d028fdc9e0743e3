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
    const Single held_limit = limit;
    if (held_limit >= static_cast<extended>(most_delay_passes))
        throw FatalError(overflow, "delay_loop: a limit of 2^24 or more never ends in a single-precision counter");
    std::uint64_t passes = 0;
    Single counter;
    while (counter <= held_limit) {
        // An empty pass the compiler must keep: the counter goes through
        // memory it cannot see into, so the loop can be neither removed nor
        // replaced by its final value.
        asm volatile("" : "+m"(counter));
        ++passes;
        counter = counter + 1;
    }
    return passes;
}

}  // namespace vga
