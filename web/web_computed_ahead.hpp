// The fast test mode's scene formulas computed ahead. The page's spare
// workers each run an instance of this same program that computes its share
// of every frame of the looping curves (scenes/curve_segments) and then of
// every lap of the banner's knot (scenes/knot_chords), from the page's
// start; the page's own instance takes each piece from them, whole, where
// the scene would otherwise compute it. The same code on the same numbers:
// the same bits, off the playing thread.
#pragma once

#include <span>

#include "scenes/computed_ahead.hpp"
#include "scenes/curve_segments.hpp"
#include "scenes/knot_chords.hpp"

namespace vga {

class PageComputedAhead final : public ComputedAhead {
public:
    // Installed for the scenes played on the calling thread while it lives.
    PageComputedAhead();
    ~PageComputedAhead() override;
    PageComputedAhead(const PageComputedAhead&) = delete;
    PageComputedAhead& operator=(const PageComputedAhead&) = delete;

    // Each waits for the page's workers to finish the piece; false when the
    // page has none, or they failed.
    bool curve_segments(int frame, std::span<CurveSegments> into) override;
    bool knot_chords(int lap, std::span<KnotChord> into) override;
};

}  // namespace vga
