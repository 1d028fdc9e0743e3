// The eight scenes, in play order. Each draws through the display services
// and returns when its outermost loop ends.
#pragma once

#include <array>
#include <string_view>

#include "numeric/numeric.hpp"

namespace vga {

// The names the scene plays carry, in the order of a full run; the bands
// play twice under one name.
inline constexpr std::array<std::string_view, 8> scene_names = {"rings",     "spokes", "bands",  "squares",
                                                                "greetings", "curves", "banner", "tunnel"};

// Colour 0, black: what the scenes draw with to erase a shape, blank the
// screen or wipe it.
inline constexpr int erase_colour = 0;

// The two values that pass from one scene to a later one; everything else a
// scene uses is its own. Both are 0.0 when the program starts.
struct SharedVariables {
    Single deg_per_rad;  // set by the rings, read by the spokes
    Single spin_phase;   // driven by the squares grid, read and changed by the tunnel
};

// The only key the demo reads that changes what it draws: typed during the
// rings, it skips to the banner.
inline constexpr std::string_view skip_key = "v";

// Returns skip_requested: true when the poll read the skip key.
bool play_rings(SharedVariables& shared);
void play_spokes(SharedVariables& shared);
void play_bands();
void play_squares(SharedVariables& shared);
void play_greetings();
// From round `first_round` (0 to 9) of its ten on: a path taken up there.
void play_curves(int first_round = 0);
void play_banner();
void play_tunnel(SharedVariables& shared);

}  // namespace vga
