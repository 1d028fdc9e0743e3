// The fast test mode's curves computed ahead. The page's spare workers each
// run an instance of this same program that computes its share of the
// passes of every frame of the looping curves (scenes/curve_segments), from
// the page's start; the page's own instance takes each frame from them,
// whole, where the scene would otherwise compute it. The same code on the
// same numbers: the same bits, at a fraction of the playing thread's time.
#pragma once

#include <span>

#include "scenes/curve_segments.hpp"

namespace vga {

class PageCurvesAhead final : public CurveSegmentsAhead {
public:
    // Installed for the calling thread's curves while it lives.
    PageCurvesAhead();
    ~PageCurvesAhead() override;
    PageCurvesAhead(const PageCurvesAhead&) = delete;
    PageCurvesAhead& operator=(const PageCurvesAhead&) = delete;

    // Waits for the page's workers to finish the frame; false when the page
    // has none, or they failed.
    bool take(int frame, std::span<CurveSegments> into) override;
};

}  // namespace vga
