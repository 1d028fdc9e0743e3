// A source of pieces computed ahead, for the scene tests: it notes every
// piece of its kind that the scene asks for (the piece's number and room)
// and gives one of them, marked, element i being mark(i); the rest, and
// every piece of the other kind, it leaves to the scene. Installed while it
// lives.
#pragma once

#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

#include "scenes/computed_ahead.hpp"
#include "scenes/curve_segments.hpp"
#include "scenes/knot_chords.hpp"

namespace vga {

template <class Element>
class MarkedAhead final : public ComputedAhead {
public:
    MarkedAhead(int marked, Element (*mark)(std::size_t)) : marked_(marked), mark_(mark) {
        install_computed_ahead(this);
    }
    ~MarkedAhead() override { install_computed_ahead(nullptr); }
    MarkedAhead(const MarkedAhead&) = delete;
    MarkedAhead& operator=(const MarkedAhead&) = delete;

    bool curve_segments(int frame, std::span<CurveSegments> into) override { return ask(frame, into); }
    bool knot_chords(int lap, std::span<KnotChord> into) override { return ask(lap, into); }

    std::vector<int> asked;
    std::vector<std::size_t> sizes;

private:
    template <class Asked>
    bool ask(int number, std::span<Asked> into) {
        if constexpr (!std::is_same_v<Asked, Element>) {
            return false;
        } else {
            asked.push_back(number);
            sizes.push_back(into.size());
            if (number != marked_) return false;
            for (std::size_t i = 0; i < into.size(); ++i) into[i] = mark_(i);
            return true;
        }
    }

    int marked_;
    Element (*mark_)(std::size_t);
};

}  // namespace vga
