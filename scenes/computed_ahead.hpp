// Scene formulas computed somewhere else, ahead of their drawing: a door may
// install a source of them (the web edition's workers) for the scenes played
// on its thread, and a scene takes a whole piece from it where it would
// otherwise compute the piece itself. Without one, the scenes compute all.
#pragma once

#include <span>

namespace vga {

struct CurveSegments;
struct KnotChord;

class ComputedAhead {
public:
    virtual ~ComputedAhead() = default;
    // Fills `into` (one element a pass) with the looping curves' segments of
    // frame `frame` (1 to 10) and says true; or says false.
    virtual bool curve_segments(int frame, std::span<CurveSegments> into) = 0;
    // Fills `into` with the chords of the knot's lap `lap` (from 0) and says
    // true; or says false.
    virtual bool knot_chords(int lap, std::span<KnotChord> into) = 0;
};

// The source the scenes played on the calling thread take from; nullptr (the
// default) for none.
void install_computed_ahead(ComputedAhead* source);
ComputedAhead* installed_computed_ahead();

}  // namespace vga
