// Which of SDL's video drivers the window lets it try, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vga {

// The drivers named in SDL_VIDEODRIVER (`asked`, comma-separated), or, when
// it is unset or empty, the ones that show a picture: X11, then Wayland when
// a compositor may be there (`wayland_possible`: WAYLAND_DISPLAY or a
// runtime directory is set; SDL's Wayland probe complains on stderr without
// one), then the console's KMS/DRM. Left to itself SDL would end in its
// offscreen driver, which shows nothing.
std::vector<std::string> video_drivers(const char* asked, bool wayland_possible);

// `drivers` without `name` (in any case, as SDL matches it).
std::vector<std::string> without(std::vector<std::string> drivers, std::string_view name);

// The list as SDL_HINT_VIDEODRIVER takes it: "x11,wayland".
std::string driver_hint(const std::vector<std::string>& drivers);

}  // namespace vga
