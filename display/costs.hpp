// What each operation costs on the virtual clock, in nanoseconds. These fix
// the pace: a run is the same sequence of pictures on every machine.
#pragma once

#include <cstdint>

namespace vga::cost {

inline constexpr std::uint64_t delay_pass = 1'000;
inline constexpr std::uint64_t call = 10'000;  // each drawing, text and key operation
inline constexpr std::uint64_t line_pixel = 1'000;
inline constexpr std::uint64_t circle_point = 400;
inline constexpr std::uint64_t filled_pixel = 20;
inline constexpr std::uint64_t character = 20'000;
inline constexpr std::uint64_t text_scroll = filled_pixel * 640 * 464;

}  // namespace vga::cost
