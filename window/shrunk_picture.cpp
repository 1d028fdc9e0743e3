/*
 * Resamples the indexed picture by area, mixing palette colours in proportion to how much of each
 * picture pixel a target pixel covers. The constructor tabulates these proportions once per column
 * and per row, and resample() multiplies the two. Changes pass through two steps: mark() flags the
 * target pixels they reach, and settle() recomputes the flagged ones from the surface it is given.
 * The flags, and the row and column ranges around them, are the state both steps share.
 */
#include "window/shrunk_picture.hpp"

#include <algorithm>

namespace vga {

namespace {

using Share = ResampledPicture::Share;

// Target pixel t covers [t * source, (t + 1) * source) in units of 1/target
// of a source pixel, and source pixel s covers [s * target, (s + 1) * target),
// so every share is a whole number.
std::vector<std::vector<Share>> shares(int target, int source) {
    std::vector<std::vector<Share>> result(static_cast<std::size_t>(target));
    for (int t = 0; t < target; ++t) {
        const long long begin = static_cast<long long>(t) * source;
        const long long end = begin + source;
        // With target 3 and source 4, pixel 0 covers [0, 4) and takes weights 3 and 1 from source
        // pixels 0 and 1; pixel 1 covers [4, 8) and takes 2 and 2 from pixels 1 and 2. Each list
        // adds up to `source`.
        for (auto s = static_cast<int>(begin / target); s < source && static_cast<long long>(s) * target < end; ++s) {
            const long long from = std::max(begin, static_cast<long long>(s) * target);
            const long long to = std::min(end, static_cast<long long>(s + 1) * target);
            result[static_cast<std::size_t>(t)].push_back({s, static_cast<int>(to - from)});
        }
    }
    return result;
}

// The target pixels that source pixels `from` to `to` fall under.
Span targets_of(int from, int to, int target, int source) {
    // Rounds the start down and the end up, so partly covered pixels count: with target 3 and
    // source 4, source pixel 1 reaches targets 0 to 1.
    const auto first = static_cast<int>(static_cast<long long>(from) * target / source);
    const auto last = static_cast<int>((static_cast<long long>(to + 1) * target + source - 1) / source) - 1;
    return {std::max(first, 0), std::min(last, target - 1)};
}

}  // namespace

// stale_ takes its size from pixels_, which must therefore be declared before it. Nothing is
// marked yet, so pixels() holds no picture until the whole of it has been updated once.
ResampledPicture::ResampledPicture(int width, int height)
    : width_(width),
      height_(height),
      across_(shares(width, screen_width)),
      down_(shares(height, screen_height)),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      stale_(pixels_.size()),
      stale_columns_(static_cast<std::size_t>(height), Span{width, -1}) {}

Box ResampledPicture::mark(const Box& changed) {
    const Span columns = targets_of(changed.x1, changed.x2, width_, screen_width);
    const Span rows = targets_of(changed.y1, changed.y2, height_, screen_height);
    if (columns.first > columns.last || rows.first > rows.last) return {columns.first, rows.first, columns.last, rows.last};
    for (int y = rows.first; y <= rows.last; ++y) {
        std::uint8_t* row = stale_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        std::fill(row + columns.first, row + columns.last + 1, std::uint8_t{1});
        Span& marked = stale_columns_[static_cast<std::size_t>(y)];
        marked = {std::min(marked.first, columns.first), std::max(marked.last, columns.last)};
    }
    // The empty range here is {0, -1}, whose 0 would win every min(), so the first mark replaces
    // it. The column ranges start at {width_, -1} and can be merged directly.
    stale_rows_ = stale_rows_.first > stale_rows_.last
                      ? rows
                      : Span{std::min(stale_rows_.first, rows.first), std::max(stale_rows_.last, rows.last)};
    return {columns.first, rows.first, columns.last, rows.last};
}

void ResampledPicture::settle(const Surface& surface, const std::function<void(int row, int first, int last)>& settled) {
    for (int y = stale_rows_.first; y <= stale_rows_.last; ++y) {
        Span& marked = stale_columns_[static_cast<std::size_t>(y)];
        if (marked.first > marked.last) continue;
        std::uint8_t* row = stale_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        for (int x = marked.first; x <= marked.last; ++x) {
            // The range may span gaps: marks on columns 2 to 3 and 90 to 91 give 2 to 91. Clearing
            // the flag also makes overlapping marks cost one resample.
            if (!row[x]) continue;
            row[x] = 0;
            resample(surface, x, y);
        }
        if (settled) settled(y, marked.first, marked.last);
        marked = {width_, -1};
    }
    stale_rows_ = {0, -1};
}

// Settles marks left from earlier mark() calls too, but the box returned covers only `changed`.
Box ResampledPicture::update(const Surface& surface, const Box& changed) {
    const Box reached = mark(changed);
    settle(surface);
    return reached;
}

void ResampledPicture::resample(const Surface& surface, int x, int y) {
    // The weights of a target pixel add up to 640 across and 480 down, so their products add up to
    // this at any target size.
    constexpr long long whole = static_cast<long long>(screen_width) * screen_height;
    const std::vector<Share>& down = down_[static_cast<std::size_t>(y)];
    const std::vector<Share>& across = across_[static_cast<std::size_t>(x)];
    Rgb& out = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    pixels_read_ += static_cast<std::uint64_t>(down.size()) * across.size();
    // Most window pixels lie on one colour (a fitted picture's insides of
    // its pixels, any flat area): that colour, unmixed.
    const std::uint8_t first = surface.row(down.front().source)[across.front().source] & 0x0F;
    bool one_colour = true;
    for (const Share& row : down) {
        const std::uint8_t* source = surface.row(row.source);
        for (const Share& column : across) one_colour = one_colour && (source[column.source] & 0x0F) == first;
    }
    if (one_colour) {
        out = palette[first];
        return;
    }
    long long red = 0;
    long long green = 0;
    long long blue = 0;
    for (const Share& row : down) {
        const std::uint8_t* source = surface.row(row.source);
        for (const Share& column : across) {
            const Rgb& colour = palette[source[column.source] & 0x0F];
            const long long weight = static_cast<long long>(row.weight) * column.weight;
            red += colour.red * weight;
            green += colour.green * weight;
            blue += colour.blue * weight;
        }
    }
    // Adds half of `whole` before dividing, in integers: equal parts of 255 and 0 average 127.5
    // and give 128.
    auto mean = [](long long sum) { return static_cast<std::uint8_t>((2 * sum + whole) / (2 * whole)); };
    out = {mean(red), mean(green), mean(blue)};
}

std::vector<Rgb> shrunk_picture(const Surface& surface, int width, int height) {
    ResampledPicture picture(width, height);
    picture.update(surface, {0, 0, screen_width - 1, screen_height - 1});
    return picture.pixels();
}

}  // namespace vga
