#include "host/shrunk_picture.hpp"

#include <algorithm>

namespace vga {

namespace {

// How much of each source pixel falls under each target pixel, along one
// axis, in units of 1/target of a source pixel: target pixel t covers
// [t * source, (t + 1) * source) in those units and source pixel s covers
// [s * target, (s + 1) * target), so every share is a whole number and a
// target pixel's shares add up to `source`.
struct Share {
    int source;
    int weight;
};

std::vector<std::vector<Share>> shares(int target, int source) {
    std::vector<std::vector<Share>> result(static_cast<std::size_t>(target));
    for (int t = 0; t < target; ++t) {
        const long long begin = static_cast<long long>(t) * source;
        const long long end = begin + source;
        for (auto s = static_cast<int>(begin / target); s < source && static_cast<long long>(s) * target < end; ++s) {
            const long long from = std::max(begin, static_cast<long long>(s) * target);
            const long long to = std::min(end, static_cast<long long>(s + 1) * target);
            result[static_cast<std::size_t>(t)].push_back({s, static_cast<int>(to - from)});
        }
    }
    return result;
}

}  // namespace

std::vector<Rgb> shrunk_picture(const Surface& surface, int width, int height) {
    const auto across = shares(width, screen_width);
    const auto down = shares(height, screen_height);

    // Each source row narrowed to `width`, the sums still in 1/width units.
    struct Sum {
        long long red = 0, green = 0, blue = 0;
    };
    std::vector<Sum> narrowed(static_cast<std::size_t>(screen_height) * static_cast<std::size_t>(width));
    for (int y = 0; y < screen_height; ++y) {
        const std::uint8_t* row = surface.row(y);
        for (int x = 0; x < width; ++x) {
            Sum& sum = narrowed[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            for (const Share& share : across[static_cast<std::size_t>(x)]) {
                const Rgb& colour = palette[row[share.source] & 0x0F];
                sum.red += colour.red * share.weight;
                sum.green += colour.green * share.weight;
                sum.blue += colour.blue * share.weight;
            }
        }
    }

    const long long whole = static_cast<long long>(screen_width) * screen_height;
    auto mean = [whole](long long sum) { return static_cast<std::uint8_t>((2 * sum + whole) / (2 * whole)); };
    std::vector<Rgb> picture(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Sum sum;
            for (const Share& share : down[static_cast<std::size_t>(y)]) {
                const Sum& part = narrowed[static_cast<std::size_t>(share.source) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x)];
                sum.red += part.red * share.weight;
                sum.green += part.green * share.weight;
                sum.blue += part.blue * share.weight;
            }
            picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = {
                mean(sum.red), mean(sum.green), mean(sum.blue)};
        }
    }
    return picture;
}

}  // namespace vga
