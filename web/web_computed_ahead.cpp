#include "web/web_computed_ahead.hpp"

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// The page's pieces: kind 0 the curves' frames, 1 the knot's laps.
// clang-format off
EM_ASYNC_JS(int, web_computed_ahead, (int kind, int piece, void* into, int bytes),
            { return await vgaPage.figures.computedAhead(kind, piece, into, bytes); });
// clang-format on

namespace vga {

namespace {
constexpr int curve_frames_kind = 0;
constexpr int knot_laps_kind = 1;
}  // namespace

PageComputedAhead::PageComputedAhead() { install_computed_ahead(this); }
PageComputedAhead::~PageComputedAhead() { install_computed_ahead(nullptr); }

bool PageComputedAhead::curve_segments(int frame, std::span<CurveSegments> into) {
    return web_computed_ahead(curve_frames_kind, frame, into.data(), static_cast<int>(into.size_bytes())) != 0;
}

bool PageComputedAhead::knot_chords(int lap, std::span<KnotChord> into) {
    return web_computed_ahead(knot_laps_kind, lap, into.data(), static_cast<int>(into.size_bytes())) != 0;
}

}  // namespace vga

namespace {

// A worker's instance: the runs of passes it computes, each with the memo
// of its terms, which come round again in every frame; and the last piece.
struct Share {
    std::map<std::uint32_t, vga::RepeatingAngles> terms;  // by a run's first pass
    std::vector<vga::CurveSegments> segments;
    std::vector<vga::KnotChord> chords;
};

Share& share() {
    static Share* const share = new Share();  // an instance of the page's never makes one
    return *share;
}

}  // namespace

extern "C" {

// The curves' frames, and the passes of every frame's angle loop.
EMSCRIPTEN_KEEPALIVE std::uint32_t vga_curve_frames() { return vga::curve_frames; }
EMSCRIPTEN_KEEPALIVE std::uint32_t vga_curve_passes() {
    return static_cast<std::uint32_t>(vga::curve_angles_deg().size());
}

// The segments of passes first .. first + count - 1 of frame `frame` (1 to
// 10), six floats a pass; null for passes or a frame the curves do not have.
EMSCRIPTEN_KEEPALIVE const vga::CurveSegments* vga_curve_segments(std::uint32_t frame, std::uint32_t first,
                                                                  std::uint32_t count) {
    const std::size_t passes = vga::curve_angles_deg().size();
    if (frame < 1 || frame > vga::curve_frames || first >= passes || count == 0 || count > passes - first)
        return nullptr;
    Share& s = share();
    s.segments.resize(count);
    vga::compute_curve_segments(static_cast<int>(frame), first, s.segments, s.terms[first]);
    return s.segments.data();
}

// The knot's laps, and the chords of each.
EMSCRIPTEN_KEEPALIVE std::uint32_t vga_knot_laps() { return static_cast<std::uint32_t>(vga::knot_laps()); }
EMSCRIPTEN_KEEPALIVE std::uint32_t vga_knot_chords_per_lap() {
    return static_cast<std::uint32_t>(vga::knot_chords_per_lap());
}

// Chords first .. first + count - 1 of the knot (from the scene's first),
// four floats each; null for chords the scene does not draw.
EMSCRIPTEN_KEEPALIVE const vga::KnotChord* vga_knot_chords(std::uint32_t first, std::uint32_t count) {
    const std::size_t chords = vga::knot_laps() * vga::knot_chords_per_lap();
    if (first >= chords || count == 0 || count > chords - first) return nullptr;
    Share& s = share();
    s.chords.resize(count);
    vga::compute_knot_chords(first, s.chords);
    return s.chords.data();
}

}  // extern "C"
