#include "display/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "numeric/fatal.hpp"

namespace vga {

int to_pixel_outside(float coordinate) {
    const float nearest = std::nearbyint(coordinate);  // the default rounding: ties to even
    if (!(nearest >= -32768.0f && nearest <= 32767.0f)) throw FatalError(overflow);
    return static_cast<int>(nearest);
}

namespace {

constexpr int last_x = screen_width - 1;
constexpr int last_y = screen_height - 1;

enum Beyond : unsigned { beyond_left = 1, beyond_right = 2, beyond_top = 4, beyond_bottom = 8 };

unsigned beyond(Point p) {
    return (p.x < 0 ? beyond_left : 0u) | (p.x > last_x ? beyond_right : 0u) | (p.y < 0 ? beyond_top : 0u) |
           (p.y > last_y ? beyond_bottom : 0u);
}

// numerator / denominator to the nearest integer, an exact half to the even one.
std::int64_t rounded_quotient(std::int64_t numerator, std::int64_t denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    const std::int64_t twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient & 1) != 0)) ++quotient;
    return quotient;
}

// Where the line from (end_axis, end_other) to (far_axis, far_other) crosses
// the value `edge` of the first axis: its coordinate on the other axis,
// computed exactly and rounded to the nearest integer, halves to even.
int meet(std::int64_t edge, std::int64_t end_axis, std::int64_t end_other, std::int64_t far_axis,
         std::int64_t far_other) {
    const std::int64_t run = far_axis - end_axis;
    return static_cast<int>(rounded_quotient(end_other * run + (edge - end_axis) * (far_other - end_other), run));
}

// Moves off-screen ends onto the screen edges along the line. Each move is
// measured to the other end as it stands, so a second end is measured from
// a first one already moved and rounded; the frames depend on this. False
// when nothing of the line is on screen.
bool clip(Point& first, Point& second) {
    for (;;) {
        const unsigned first_beyond = beyond(first);
        const unsigned second_beyond = beyond(second);
        if ((first_beyond | second_beyond) == 0) return true;
        if ((first_beyond & second_beyond) != 0) return false;
        Point& end = first_beyond ? first : second;
        const Point other = first_beyond ? second : first;
        const unsigned end_beyond = first_beyond ? first_beyond : second_beyond;
        if (end_beyond & (beyond_left | beyond_right)) {
            const int edge = (end_beyond & beyond_left) ? 0 : last_x;
            end.y = meet(edge, end.x, end.y, other.x, other.y);
            end.x = edge;
        } else {
            const int edge = (end_beyond & beyond_top) ? 0 : last_y;
            end.x = meet(edge, end.y, end.x, other.y, other.x);
            end.y = edge;
        }
    }
}

// Sets the pixels of a line that moves major_step for each of its major + 1
// pixels and minor_step as often as minor / major says. The steps are
// constants of each kind of line, so an index costs a shift or an add.
template <std::ptrdiff_t major_step, std::ptrdiff_t minor_step>
void walk_line(std::uint8_t* pixel, int major, int minor, std::uint8_t attribute) {
    // Pixel j lies floor(j*minor/major + 3/4) steps along the minor axis,
    // that is (4*j*minor + 3*major) / (4*major) rounded down.
    if (major < 16) {  // too short to pay for the division: the plain walk
        const int whole = 4 * major;
        int fraction = 3 * major;
        for (int j = 0; j <= major; ++j) {
            *pixel = attribute;
            pixel += major_step;
            fraction += 4 * minor;
            if (fraction >= whole) {
                fraction -= whole;
                pixel += minor_step;
            }
        }
        return;
    }
    // The quotient is taken as a product with a fixed-point inverse: each
    // pixel's step count then follows from its own numerator, not from the
    // pixel before, so the passes overlap in the processor. The numerator
    // stays below 2^21 and the divisor below 2^12 on screen, and for n * d
    // below 2^40, (n * (2^40 / d + 1)) >> 40 is exactly n / d rounded down.
    constexpr int shift = 40;
    const std::uint64_t inverse = (std::uint64_t{1} << shift) / (4 * static_cast<std::uint64_t>(major)) + 1;
    const auto growth = 4 * static_cast<std::uint64_t>(minor);
    std::uint64_t numerator = 3 * static_cast<std::uint64_t>(major);
    for (int j = 0; j <= major; ++j) {
        const auto steps = static_cast<std::ptrdiff_t>((numerator * inverse) >> shift);
        pixel[j * major_step + steps * minor_step] = attribute;
        numerator += growth;
    }
}

}  // namespace

std::uint64_t rasterise_line(Surface& surface, Point from, Point to, std::uint8_t attribute) {
    if (!clip(from, to)) return 0;
    if (from.x > to.x) std::swap(from, to);  // walk from the end with the smaller x

    const int run = to.x - from.x;
    const int rise = std::abs(to.y - from.y);
    std::uint8_t* pixel = surface.row(from.y) + from.x;
    if (rise == 0) {  // a row (the bands), or a single pixel
        std::memset(pixel, attribute, static_cast<std::size_t>(run) + 1);
        return static_cast<std::uint64_t>(run) + 1;
    }

    const bool x_major = rise < run;
    const int major = x_major ? run : rise;
    const int minor = x_major ? rise : run;
    if (x_major) {
        if (to.y < from.y) {
            walk_line<1, -screen_width>(pixel, major, minor, attribute);
        } else {
            walk_line<1, screen_width>(pixel, major, minor, attribute);
        }
    } else if (to.y < from.y) {
        walk_line<-screen_width, 1>(pixel, major, minor, attribute);
    } else {
        walk_line<screen_width, 1>(pixel, major, minor, attribute);
    }
    return static_cast<std::uint64_t>(major) + 1;
}

std::uint64_t rasterise_box(Surface& surface, Point corner1, Point corner2, std::uint8_t attribute) {
    const int left = std::min(corner1.x, corner2.x);
    const int right = std::max(corner1.x, corner2.x);
    const int top = std::min(corner1.y, corner2.y);
    const int bottom = std::max(corner1.y, corner2.y);
    if (right < 0 || left > last_x || bottom < 0 || top > last_y) return 0;

    const int x1 = std::max(left, 0);
    const int x2 = std::min(right, last_x);
    const int y1 = std::max(top, 0);
    const int y2 = std::min(bottom, last_y);
    const auto width = static_cast<std::size_t>(x2 - x1 + 1);
    for (int y = y1; y <= y2; ++y) std::memset(surface.row(y) + x1, attribute, width);
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(y2 - y1 + 1);
}

namespace {

// The midpoint walk (walk_circle_passes), calling plot(dx, dy) for each of the eight points.
template <class Plot>
std::uint64_t walk_circle(int radius, Plot&& plot) {
    return walk_circle_passes(radius, [&](int x, int y) {
        plot(x, y);
        plot(-x, y);
        plot(x, -y);
        plot(-x, -y);
        plot(y, x);
        plot(-y, x);
        plot(y, -x);
        plot(-y, -x);
    });
}

// The points the walk of a circle of `radius` visits, as walk_circle counts
// them: walked once for each radius and kept. The rings draw many circles
// wholly off screen, of radii they have drawn before.
std::uint64_t points_of_circle(int radius) {
    if (radius < 0) return walk_circle(radius, [](int, int) {});  // one pass, and nothing to keep
    thread_local std::vector<std::uint64_t> kept;  // by radius; 0 for a radius not yet walked
    const auto index = static_cast<std::size_t>(radius);
    if (index >= kept.size()) kept.resize(index + 1, 0);
    if (kept[index] == 0) kept[index] = walk_circle(radius, [](int, int) {});
    return kept[index];
}

}  // namespace

std::uint64_t rasterise_circle(Surface& surface, Point centre, int radius, std::uint8_t attribute) {
    // Every point lies within radius of the centre on both axes, so the
    // square around the circle decides which points need their own test.
    const bool wholly_on =
        centre.x - radius >= 0 && centre.x + radius <= last_x && centre.y - radius >= 0 && centre.y + radius <= last_y;
    if (wholly_on) {
        std::uint8_t* middle = surface.row(centre.y) + centre.x;
        return walk_circle(radius, [&](int dx, int dy) { middle[dy * screen_width + dx] = attribute; });
    }
    const bool wholly_off =
        centre.x + radius < 0 || centre.x - radius > last_x || centre.y + radius < 0 || centre.y - radius > last_y;
    if (wholly_off) return points_of_circle(radius);
    // A circle across an edge: the eight points of a pass lie in pairs on
    // four rows, so a row off screen skips its pair with one test. All the
    // points take the same attribute, so the order they are set in does
    // not matter.
    const auto plot_pair = [&](int row, int left, int right) {
        if (static_cast<unsigned>(row) >= static_cast<unsigned>(screen_height)) return;
        std::uint8_t* line = surface.row(row);
        if (static_cast<unsigned>(left) < static_cast<unsigned>(screen_width)) line[left] = attribute;
        if (static_cast<unsigned>(right) < static_cast<unsigned>(screen_width)) line[right] = attribute;
    };
    return walk_circle_passes(radius, [&](int x, int y) {
        plot_pair(centre.y + y, centre.x - x, centre.x + x);
        plot_pair(centre.y - y, centre.x - x, centre.x + x);
        plot_pair(centre.y + x, centre.x - y, centre.x + y);
        plot_pair(centre.y - x, centre.x - y, centre.x + y);
    });
}

}  // namespace vga
