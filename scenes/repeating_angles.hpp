// The sines and cosines of a run of angles that comes round again: a loop
// whose every round asks for the same angles in the same order (the curves'
// angle loop in each frame, the tunnel's sides in each layer of a frame).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "numeric/numeric.hpp"

namespace vga {

// Memoised sine_and_cosine, kept by the place of each request in its round.
// A request whose angle is the one kept at its place gets the kept answer;
// any other is computed and kept there. Either way the answer is exactly
// sine_and_cosine(angle), so a formula that takes its terms from here reads
// and rounds as if it called sine and cosine itself.
class RepeatingAngles {
public:
    // The next request is the first of a round.
    void start_round() { next_ = 0; }

#if defined(VGA_MARGIN)
    // The margin build checks every comparison of two values; the test of
    // the memo is no formula's, so there every request is computed.
    SineCosine operator()(const extended& angle) { return sine_and_cosine(angle); }
#else
    // The kept answer is taken in the formula's own code; a new angle goes
    // out of line.
    SineCosine operator()(extended angle) {
        if (next_ < size_) [[likely]] {
            const Kept& kept = at(next_);
            if (same(kept.angle, angle)) [[likely]] {
                ++next_;
                return kept.answer;
            }
        }
        return keep(angle);
    }
#endif

private:
    struct Kept {
        extended angle;
        SineCosine answer;
    };
#if !defined(VGA_MARGIN)
    [[gnu::noinline]] SineCosine keep(extended angle) {
        if (next_ == size_) {
            if (size_ % block_size == 0) blocks_.push_back(std::make_unique<Block>());
            ++size_;
        }
        Kept& kept = at(next_++);
        kept = {angle, sine_and_cosine(angle)};
        return kept.answer;
    }
#endif
    // The kept angles in blocks that stay where they are: a round of some
    // hundred thousand angles (the curves') grows a block at a time, with
    // nothing it holds copied again.
    static constexpr std::size_t block_size = 4096;
    using Block = std::array<Kept, block_size>;
    Kept& at(std::size_t place) { return (*blocks_[place / block_size])[place % block_size]; }

    // Equal, and for zeros of the same sign, so that -0 and +0 stay apart.
    static bool same(const extended& a, const extended& b) {
        using std::signbit;  // the margin build's shadow type has its own
        return a == b && (a != 0 || signbit(a) == signbit(b));
    }

    std::vector<std::unique_ptr<Block>> blocks_;
    std::size_t size_ = 0;  // places kept
    std::size_t next_ = 0;
};

}  // namespace vga
