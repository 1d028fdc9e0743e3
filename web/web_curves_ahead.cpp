#include "web/web_curves_ahead.hpp"

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// clang-format off
EM_ASYNC_JS(int, web_curve_segments, (int frame, void* into, int passes),
            { return await vgaPage.figures.curveSegments(frame, into, passes); });
// clang-format on

namespace vga {

PageCurvesAhead::PageCurvesAhead() { install_curve_segments_ahead(this); }
PageCurvesAhead::~PageCurvesAhead() { install_curve_segments_ahead(nullptr); }

bool PageCurvesAhead::take(int frame, std::span<CurveSegments> into) {
    return web_curve_segments(frame, into.data(), static_cast<int>(into.size())) != 0;
}

}  // namespace vga

namespace {

// A worker's instance: the runs of passes it computes, each with the memo
// of its terms, which come round again in every frame.
struct Share {
    std::map<std::uint32_t, vga::RepeatingAngles> terms;  // by a run's first pass
    std::vector<vga::CurveSegments> segments;
};

Share& share() {
    static Share* const share = new Share();  // an instance of the page's never makes one
    return *share;
}

}  // namespace

extern "C" {

// The passes of every frame's angle loop.
EMSCRIPTEN_KEEPALIVE std::uint32_t vga_curve_passes() {
    return static_cast<std::uint32_t>(vga::curve_angles_deg().size());
}

// The segments of passes first .. first + count - 1 of frame `frame` (1 to
// 10), six floats a pass; null for passes or a frame the curves do not have.
EMSCRIPTEN_KEEPALIVE const vga::CurveSegments* vga_curve_segments(std::uint32_t frame, std::uint32_t first,
                                                                  std::uint32_t count) {
    const std::size_t passes = vga::curve_angles_deg().size();
    if (frame < 1 || frame > 10 || first >= passes || count == 0 || count > passes - first) return nullptr;
    Share& s = share();
    s.segments.resize(count);
    vga::compute_curve_segments(static_cast<int>(frame), first, s.segments, s.terms[first]);
    return s.segments.data();
}

}  // extern "C"
