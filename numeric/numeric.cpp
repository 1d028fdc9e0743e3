#include "numeric/numeric.hpp"

#include <cmath>

#include "numeric/fatal.hpp"

namespace vga {

extended floor_of(extended value, const SourcePlace& where) {
    using std::floor;  // the double-double type has its own
    return floor(checked_value(value, Rounding::floor, where));
}

std::int16_t to_integer(extended value, const SourcePlace& where) {
    // The default rounding: ties to even.
    const evaluation nearest = nearest_whole(checked_value(value, Rounding::to_integer, where));
    if (!(nearest >= evaluation{-32768} && nearest <= evaluation{32767})) throw FatalError(overflow);
    return whole_to_int16(nearest);
}

std::uint64_t run_delay_passes(extended limit) {
    const float held_limit = single(limit);
    // From 2^24 on, counter + 1 rounds back to the counter: as a single-
    // precision counter the loop would never end. No limit of the demo comes
    // near it, so such a limit is a fault, not a long wait.
    if (held_limit >= static_cast<float>(most_delay_passes))
        throw FatalError(overflow, "delay_loop: a limit of 2^24 or more never ends in a single-precision counter");
    // A counter starting at 0 fails the test at once for a negative limit
    // (or no number at all).
    if (!(held_limit >= 0.0f)) return 0;
    // Below 2^24 every whole number is a single-precision value and adding
    // 1 to one is exact, so the counter 0, 1, ..., limit runs through the
    // same values as a whole-number counter, which a register steps in one
    // cycle.
    const auto last = static_cast<std::uint32_t>(held_limit);  // the last whole value not above the limit
    std::uint32_t counter = 0;
    do {
        // An empty pass the compiler must keep: it is told the counter may
        // have changed in the register that holds it, so the loop can be
        // neither removed nor replaced by its final value, and no pass goes
        // through memory.
        asm volatile("" : "+r"(counter));
    } while (counter++ != last);
    return std::uint64_t{last} + 1;
}

}  // namespace vga
