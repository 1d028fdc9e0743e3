#include "output/palette_png.hpp"

#include "output/output_file.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace vga {

namespace {

struct FileCloser {
    // unique_ptr skips the deleter for a null pointer, so a failed fopen never reaches fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void png_failed(png_structp png, png_const_charp message) {
    // libpng must not return from here; unwinding out of it is safe with the
    // C++ runtime and keeps the error as an exception for the caller.
    (void)png;
    throw std::runtime_error(message);
}

// libpng's warnings ("Out of memory" from zlib) would go to standard error
// before the program's own message: the last is kept for that message.
void png_warned(png_structp png, png_const_charp message) {
    if (auto* kept = static_cast<std::string*>(png_get_error_ptr(png))) *kept = message;
}

}  // namespace

void write_palette_png(const std::uint8_t* attributes, int width, int height, const std::filesystem::path& path) {
    OutputFile output(path);
    errno = 0;

    std::string warning;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &warning, png_failed, png_warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw OutputError(cannot_write(path, ENOMEM), ENOMEM);
    }
    try {
        png_init_io(png, output.stream());
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color colours[16];
        for (int i = 0; i < 16; ++i) colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
        png_set_PLTE(png, info, colours, 16);
        png_write_info(png, info);
        png_set_packing(png);  // one attribute per byte in, two per byte in the file
        for (int y = 0; y < height; ++y) png_write_row(png, attributes + static_cast<std::size_t>(y) * width);
        png_write_end(png, nullptr);
    } catch (const std::runtime_error&) {
        // libpng's own words ("Write Error") name no file; errno has the reason.
        const int reason = errno != 0 ? errno : EIO;
        png_destroy_write_struct(&png, &info);
        std::string message = cannot_write(path, reason);
        if (!warning.empty()) message += "; libpng: " + warning;
        throw OutputError(message, reason);
    }
    png_destroy_write_struct(&png, &info);
    output.commit();
}

void write_snapshot(const Surface& surface, const std::filesystem::path& path) {
    write_palette_png(surface.data(), screen_width, screen_height, path);
}

std::vector<std::uint8_t> read_snapshot(const std::filesystem::path& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) throw std::runtime_error("cannot read " + path.string());

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw std::runtime_error("out of memory reading " + path.string());
    }
    std::vector<std::uint8_t> pixels(screen_pixels);
    try {
        png_init_io(png, file.get());
        png_read_info(png, info);
        if (png_get_image_width(png, info) != screen_width || png_get_image_height(png, info) != screen_height ||
            png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE)
            throw std::runtime_error(path.string() + " is not a 640 x 480 palette picture");
        png_set_packing(png);
        for (int y = 0; y < screen_height; ++y) png_read_row(png, pixels.data() + y * screen_width, nullptr);
        png_read_end(png, nullptr);
    } catch (...) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return pixels;
}

}  // namespace vga
