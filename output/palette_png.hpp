// Pictures of the surface as 4-bit palette-indexed PNG files, so that every
// attribute can be read back exactly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "display/surface.hpp"

namespace vga {

// A picture of `width` x `height` attributes (row-major) as a 4-bit palette
// PNG with the 16 colours, through OutputFile. Throws OutputError naming the
// file and the reason when it cannot be written.
void write_palette_png(const std::uint8_t* attributes, int width, int height, const std::filesystem::path& path);

// The whole surface, as write_palette_png writes it.
void write_snapshot(const Surface& surface, const std::filesystem::path& path);

// The attributes of a snapshot, row-major; throws std::runtime_error when
// the file is not a 640 x 480 palette picture.
std::vector<std::uint8_t> read_snapshot(const std::filesystem::path& path);

}  // namespace vga
