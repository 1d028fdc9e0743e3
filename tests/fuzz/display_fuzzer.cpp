// Every display operation with arbitrary arguments: not-a-number, infinities,
// huge and tiny values, extended-precision extremes and malformed extended
// encodings, out-of-range colours, cursor positions, scheduled keys and
// delay passes. After each call it checks what a user of the operations may
// rely on: the error is the documented one or none, the pixels drawn are the
// ones the rules allow, the clock and the counts agree with what was drawn,
// attributes stay within 0..15 and the cursor on the grid. Any broken rule
// aborts, which libFuzzer reports as a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "display/costs.hpp"
#include "display/display.hpp"
#include "display/drawing_log.hpp"
#include "display/keyboard.hpp"
#include "display/operations.hpp"
#include "display/raster.hpp"
#include "display/session.hpp"
#include "stats/drawing_log_readers.hpp"
#include "numeric/fatal.hpp"
#include "numeric/numeric.hpp"

namespace {

using vga::extended;

[[noreturn]] void broken(const char* rule, const char* detail = "") {
    std::fprintf(stderr, "display fuzzer: %s %s\n", rule, detail);
    std::abort();
}

void require(bool holds, const char* rule) {
    if (!holds) broken(rule);
}

// The host side of the display, reduced to checks. The order and time of a present are tested
// inside present itself, so a failure stops at the present concerned, while call() compares the
// total with the clock's own count after each operation.
class FuzzedPlatform final : public vga::Platform {
public:
    void open() override {}
    void present(const vga::Surface&, std::uint64_t index, std::uint64_t due_ns) override {
        // presents still holds the number before this one, so the first index must be 1 and, after
        // two presents, the next must be 3; a skipped or repeated index aborts here.
        require(index == presents + 1, "presents come in order, one index at a time");
        require(due_ns == vga::VirtualClock::present_time(index), "a present's time is its point's time");
        ++presents;
    }
    // Leaves the queue alone, so keys reach the display only through schedule_key. KeyModel relies
    // on this: a key added here would be unknown to the model and poll() would abort.
    void pump_events(vga::KeyQueue&) override {}
    void close() override {}
    std::uint64_t presents = 0;
};

// No pixel above 15, eight at a time.
bool attributes_in_range(const vga::Surface& surface) {
    // Collects the bits of the whole screen and tests them once at the end. Attribute 15 is 0x0F
    // and leaves the upper half of its byte clear; 16 is 0x10 and sets a bit the mask keeps. The
    // mask is the same in each byte, so byte order does not matter. Reading eight bytes at a time
    // needs screen_pixels to be a multiple of 8, as 640 x 480 is.
    std::uint64_t high_bits = 0;
    for (int i = 0; i < vga::screen_pixels; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, surface.data() + i, sizeof word);
        high_bits |= word;
    }
    return (high_bits & 0xF0F0F0F0F0F0F0F0u) == 0;
}

// The expected outcome of a call, written from the documented rules rather
// than from the code under test.
enum class Outcome { fine, overflow, illegal };

const char* text_of(Outcome outcome) {
    switch (outcome) {
        case Outcome::overflow: return vga::overflow;
        case Outcome::illegal: return vga::illegal_function_call;
        case Outcome::fine: break;
    }
    return "";
}

// A single-precision value rounds to a pixel within -32768..32767 exactly
// when it lies in [-32768.5, 32767.5): the halves go to the even neighbour.
bool fits_a_pixel(float value) { return value >= -32768.5f && value < 32767.5f; }
// Rounds halves to even in the default rounding mode: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
// Call it only for a value that fits_a_pixel accepts, because converting a NaN or a value beyond
// int to int is undefined.
int pixel_of(float value) { return static_cast<int>(std::nearbyint(value)); }

// Only the low byte of a colour counts, and anything above 15 in it becomes 15: 7 stays 7, 256
// gives 0, 300 has low byte 44 and gives 15. The cast to unsigned makes the mask well defined for
// negative colours, so -256 gives 0 as well.
int attribute_for(int colour) {
    if (colour == -1) return 15;
    const int low = static_cast<int>(static_cast<unsigned>(colour) & 0xFFu);
    return low > 15 ? 15 : low;
}

// Arbitrary extended values, with the ones that break things most often
// offered first.
extended pick_extended(FuzzedDataProvider& data) {
    // Several entries sit where rounding changes the answer. 101.4999999 is nearest to pixel 101,
    // but as a float it becomes 101.5, which rounds to 102. 639.5 rounds to 640, just off the
    // screen. 16777215.5 becomes 16777216 as a float, the limit at which delay() expects an
    // overflow.
    static const extended special[] = {
        0.0L,
        -0.0L,
        0.5L,
        1.5L,
        2.5L,
        -0.5L,
        319.5L,
        639.5L,
        -32768.5L,
        -32768.49L,
        32767.49L,
        32767.5L,
        101.4999999L,
        1e30L,
        -1e30L,
        std::numeric_limits<extended>::max(),
        std::numeric_limits<extended>::lowest(),
        std::numeric_limits<extended>::min(),
        std::numeric_limits<extended>::denorm_min(),
        static_cast<extended>(std::numeric_limits<float>::denorm_min()),
        std::numeric_limits<extended>::infinity(),
        -std::numeric_limits<extended>::infinity(),
        std::numeric_limits<extended>::quiet_NaN(),
        16777216.0L,
        16777215.0L,
        16777215.5L,
    };
    // When the input runs out the provider returns the lowest value of each range, so an operation
    // cut short still gets arguments: case 0 and the first table entry, 0.0. Infinities and NaNs
    // come from cases 0 and 1, since the provider's floating-point calls give finite numbers.
    switch (data.ConsumeIntegralInRange(0, 5)) {
        case 5: return static_cast<extended>(data.ConsumeIntegralInRange(0, 2 * 640)) / 2;  // on screen, halves too
        case 0: return special[data.ConsumeIntegralInRange<std::size_t>(0, std::size(special) - 1)];
        case 1: {
            // Any ten bytes, malformed x87 encodings (unnormals) included.
            extended value = 0;
            std::array<unsigned char, 10> bytes{};
            for (unsigned char& byte : bytes) byte = data.ConsumeIntegral<unsigned char>();
            // Copying the bytes sets the encoding itself. An unnormal could not be made by
            // converting or calculating, because those give properly encoded results.
            std::memcpy(&value, bytes.data(), bytes.size());
            return value;
        }
        case 2: return static_cast<extended>(data.ConsumeFloatingPointInRange<double>(-2000.0, 2000.0));
        case 3: return static_cast<extended>(data.ConsumeIntegralInRange(-40000, 40000)) / 2;
        default: return static_cast<extended>(data.ConsumeFloatingPoint<double>());
    }
}

// The narrow range crosses the edges at -1, 0 and 15, the middle one crosses the low byte's wrap
// at 256 and -256, and the last takes any int. Colours below -1 matter to circle(), which expects
// them to be refused, while lines and boxes take their low byte.
int pick_colour(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 2)) {
        case 0: return data.ConsumeIntegralInRange(-3, 20);
        case 1: return data.ConsumeIntegralInRange(-300, 300);
        default: return data.ConsumeIntegral<int>();
    }
}

// The model of the keyboard: scheduled keys in order of time, equal times
// in the order given, and the 15-key queue that drops what does not fit.
struct KeyModel {
    std::vector<vga::ScheduledKey> scheduled;
    std::deque<std::string> queue;
    // Moves every key due by `now` into the queue, then takes the oldest. An empty string means no
    // key was waiting. Moving keys only at a poll is enough, because a poll is the one thing that
    // removes keys from the queue.
    std::string poll(std::uint64_t now) {
        // Sorted at each poll since schedule() may have added earlier times in the meantime. The
        // sort must be stable, or keys with equal times could change places and the comparison in
        // poll() would fail.
        std::stable_sort(scheduled.begin(), scheduled.end(),
                         [](const vga::ScheduledKey& a, const vga::ScheduledKey& b) { return a.at_ns < b.at_ns; });
        std::size_t due = 0;
        while (due < scheduled.size() && scheduled[due].at_ns <= now) {
            if (queue.size() < vga::KeyQueue::capacity) queue.push_back(scheduled[due].key);
            // Counts the key whether or not it found room, so a dropped key is erased with the
            // others and does not return later. With an empty queue and 20 keys due, 15 are kept,
            // 5 are lost, and 14 remain after this poll returns one.
            ++due;
        }
        scheduled.erase(scheduled.begin(), scheduled.begin() + static_cast<std::ptrdiff_t>(due));
        if (queue.empty()) return {};
        std::string key = queue.front();
        queue.pop_front();
        return key;
    }
};

// Plays one input against one display session. The vga:: functions act on whichever display is
// installed, so this object installs its own for its lifetime, and the next input in the same
// process installs another.
class Fuzzer {
public:
    explicit Fuzzer(FuzzedDataProvider& data) : data_(data), display_(platform_) {
        // The log is attached before the first operation so that replay() can rebuild the screen
        // from a new surface. begin_play has to come before any call(), which reads plays().back()
        // and needs a play to be there.
        display_.log_drawing(&log_);
        vga::install_display(&display_);
        vga::set_graphics_mode();
        display_.begin_play("fuzz");
        before_ = display_.surface();
    }
    // Takes back both pointers while the members still exist. log_ is destroyed before display_,
    // so the session must not keep its address, and the installed display must not outlive this
    // object.
    ~Fuzzer() {
        vga::install_display(nullptr);
        display_.log_drawing(nullptr);
    }

    void run() {
        // The limit of 48 bounds the time one input can take. Bytes are checked only between
        // steps, so a step that uses up the last of them finishes with the provider's fallback
        // values. An empty input goes straight to end().
        for (int step = 0; step < 48 && data_.remaining_bytes() > 0; ++step) {
            switch (data_.ConsumeIntegralInRange(0, 10)) {
                case 0: line(); break;
                case 1: box(); break;
                case 2: circle(); break;
                case 3: clear(); break;
                case 4: cursor(); break;
                case 5: text(); break;
                case 6: schedule(); break;
                case 7: poll(); break;
                case 8: delay(); break;
                case 9: passes(); break;
                default: line_in_floats(); break;
            }
        }
        end();
    }

private:
    // Runs one operation, checks its error against `expected`, and the
    // invariants every call keeps; returns the clock's advance.
    template <class Operation>
    std::uint64_t call(vga::Operation counted, Outcome expected, Operation&& operation, bool counts = true) {
        // A full copy of the screen, taken before each operation. changed() and the checks that
        // nothing was drawn compare against it, so they are valid only until the next call().
        before_ = display_.surface();
        const std::uint64_t clock_before = display_.clock().now();
        const std::uint64_t calls_before = display_.plays().back().calls[counted.index];
        Outcome got = Outcome::fine;
        try {
            operation();
        } catch (const vga::FatalError& error) {
            // Errors are told apart by their text. In the last branch broken() does not return;
            // the comma and Outcome::fine only give the expression the type the other branches
            // have. An exception of another type is not caught and ends the process too.
            got = std::strcmp(error.what(), vga::overflow) == 0 ? Outcome::overflow
                  : std::strcmp(error.what(), vga::illegal_function_call) == 0
                      ? Outcome::illegal
                      : (broken("unknown error", error.what()), Outcome::fine);
        }
        if (got != expected) {
            std::fprintf(stderr, "expected '%s', got '%s'\n", text_of(expected), text_of(got));
            broken("the error raised is not the documented one");
        }
        const std::uint64_t advance = display_.clock().now() - clock_before;
        const std::uint64_t calls = display_.plays().back().calls[counted.index] - calls_before;
        // An operation that fails must fail before it has any effect: no time, no count, no pixel.
        // An error raised halfway through a drawing would be caught here.
        if (got != Outcome::fine) {
            require(advance == 0 && calls == 0, "a call that stops the program charges nothing");
            require(std::memcmp(before_.data(), display_.surface().data(), vga::screen_pixels) == 0,
                    "a call that stops the program draws nothing");
        } else if (counts) {
            // Callers pass counts = false for delays, which are not counted or priced as an
            // operation. The price is a lower bound here because drawing adds to it; the caller
            // then checks the exact amount from the returned advance.
            require(calls == 1, "every call is counted once");
            require(advance >= vga::operation_table[counted.index].call_ns, "every call costs its call price");
        }
        require(platform_.presents == display_.clock().presents_taken(), "every present point reaches the platform");
        require(!display_.clock().present_due(), "no present point is left due");
        require(attributes_in_range(display_.surface()), "attributes stay 0..15");
        const vga::TextCursor& cursor = display_.cursor();
        // Column 81 is one past the last column that set_text_cursor accepts, so the range here is
        // one wider than the one cursor() tests.
        require(cursor.row >= 1 && cursor.row <= 30 && cursor.column >= 1 && cursor.column <= 81,
                "the cursor stays on the grid");
        return advance;
    }

    // The pixels an operation changed, and a check that each holds the
    // attribute drawn.
    std::vector<vga::Point> changed(int attribute) {
        std::vector<vga::Point> points;
        const vga::Surface& after = display_.surface();
        for (int y = 0; y < vga::screen_height; ++y) {
            if (std::memcmp(after.row(y), before_.row(y), vga::screen_width) == 0) continue;
            for (int x = 0; x < vga::screen_width; ++x) {
                // A pixel drawn over with the attribute it already had does not show up as a
                // change. The result is therefore a subset of what was drawn: callers can check
                // that no wrong pixel changed, but must read the surface itself to show that a
                // pixel was set.
                if (after.at(x, y) == before_.at(x, y)) continue;
                require(after.at(x, y) == attribute, "a drawn pixel has the colour's attribute");
                points.push_back({x, y});
            }
        }
        return points;
    }

    // The line's pixels, drawn again on a blank copy where every one shows.
    void check_line(vga::Point from, vga::Point to, int attribute, std::uint64_t advance) {
        const std::vector<vga::Point> changes = changed(attribute);
        require((advance - vga::cost::call) % vga::cost::line_pixel == 0, "a line costs whole pixels");
        const std::uint64_t pixels = (advance - vga::cost::call) / vga::cost::line_pixel;
        require(changes.size() <= pixels, "a line changes no more pixels than it charges");

        // Doubles, because the ends may be up to 65535 apart and the products below would overflow
        // an int.
        const auto dx = static_cast<double>(to.x - from.x);
        const auto dy = static_cast<double>(to.y - from.y);
        const double length = std::hypot(dx, dy);
        const bool x_major = std::abs(to.y - from.y) < std::abs(to.x - from.x);
        // How far a drawn pixel may lie from the true line, along its minor
        // axis. The walk sets each pixel within 3/4 of the segment between
        // the clipped ends. Each move of an end onto an edge is measured
        // from the ends as they stand and rounded, so it adds 1/2 to the
        // larger error so far; an end moves at most twice (onto a side, then
        // onto the top or bottom). One end off screen: within 1; both: the
        // second end's moves start from the first end's error, within 2.
        const int ends_off = !vga::Surface::on_screen(from.x, from.y) + !vga::Surface::on_screen(to.x, to.y);
        const double allowed = 0.75 + (ends_off == 0 ? 0.0 : ends_off == 1 ? 1.0 : 2.0) + 1e-9;
        for (const vga::Point& p : changes) {
            double off = 0;
            if (length > 0) {
                // The pixel's projection onto the line as a fraction, 0 at `from` and 1 at `to`.
                // The check below allows one pixel's length beyond each end, since a pixel set
                // beside the line can project slightly past it.
                const double along = ((p.x - from.x) * dx + (p.y - from.y) * dy) / (length * length);
                require(along >= -1e-9 - 1.0 / length && along <= 1 + 1e-9 + 1.0 / length,
                        "a line pixel lies between the ends");
                // The cross product over the major extent: the distance along the minor axis.
                const double major_run = x_major ? std::abs(dx) : std::abs(dy);
                // For a line from (0, 0) to (4, 1), pixel (1, 1) gives |1 * 1 - 1 * 4| / 4 = 0.75,
                // exactly the limit for ends on screen. That is why the limit carries a small
                // allowance for floating-point error.
                off = std::abs((p.x - from.x) * dy - (p.y - from.y) * dx) / major_run;
            } else {
                require(p == from, "a line of equal ends is its one pixel");
            }
            if (off > allowed) broken("a line pixel lies too far from the true line");
        }
        const bool inside = vga::Surface::on_screen(from.x, from.y) && vga::Surface::on_screen(to.x, to.y);
        if (inside) {
            // Both ends on screen: the walk of the rule, pixel for pixel.
            const int major = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
            require(pixels == static_cast<std::uint64_t>(major) + 1, "an unclipped line charges M + 1 pixels");
            vga::Point start = from, end = to;
            // The walk goes from left to right whichever end was given first. Its rounding is not
            // symmetric, so the direction matters: between (0, 0) and (4, 1) it sets (3, 1), but
            // started from (4, 1) it would set (3, 0).
            if (start.x > end.x) std::swap(start, end);
            const int minor = std::min(std::abs(end.x - start.x), std::abs(end.y - start.y));
            const int y_step = end.y < start.y ? -1 : 1;
            std::vector<vga::Point> rule;
            for (int j = 0; j <= major; ++j) {
                // The integer form of floor(j * minor / major + 3/4): the walk steps sideways once
                // the true line is a quarter of a pixel past the last step. With major 4 and minor
                // 1, j = 0 gives 12 / 16 = 0 and j = 1 gives 16 / 16 = 1. A line of one pixel has
                // major 0 and would divide by zero. With both ends on screen the products fit an
                // int.
                const int side = major == 0 ? 0 : (4 * j * minor + 3 * major) / (4 * major);
                rule.push_back(x_major ? vga::Point{start.x + j, start.y + side * y_step}
                                       : vga::Point{start.x + side, start.y + j * y_step});
                // Read from the surface and not from `changes`, so pixels that already had the
                // attribute are covered. The loop below tests the other direction, that nothing
                // outside the rule changed.
                require(display_.surface().at(rule.back().x, rule.back().y) == attribute,
                        "an unclipped line sets its rule's pixels");
            }
            for (const vga::Point& p : changes)
                require(std::find(rule.begin(), rule.end(), p) != rule.end(), "an unclipped line sets no other pixel");
        }
    }

    void line() {
        const extended x1 = pick_extended(data_), y1 = pick_extended(data_);
        const extended x2 = pick_extended(data_), y2 = pick_extended(data_);
        const int colour = pick_colour(data_);
        // The expected pixels come from the arguments narrowed to float, while the call gets the
        // extended values. This checks that the operation narrows before it rounds;
        // line_in_floats() enters the session directly with floats.
        draw_line_at(vga::single(x1), vga::single(y1), vga::single(x2), vga::single(y2), colour,
                     [&] { vga::draw_line(x1, y1, x2, y2, colour); });
    }

    void line_in_floats() {
        const float x1 = data_.ConsumeFloatingPoint<float>(), y1 = data_.ConsumeFloatingPoint<float>();
        const float x2 = data_.ConsumeFloatingPointInRange<float>(-1000, 1000);
        const float y2 = data_.ConsumeFloatingPointInRange<float>(-1000, 1000);
        const int colour = pick_colour(data_);
        draw_line_at(x1, y1, x2, y2, colour, [&] { display_.draw_line(x1, y1, x2, y2, colour); });
    }

    template <class Draw>
    void draw_line_at(float x1, float y1, float x2, float y2, int colour, Draw&& draw) {
        // A NaN fails both comparisons in fits_a_pixel, so it counts as not fitting and an
        // overflow is expected. The return after the call keeps such values away from pixel_of.
        const bool fits = fits_a_pixel(x1) && fits_a_pixel(y1) && fits_a_pixel(x2) && fits_a_pixel(y2);
        const std::uint64_t advance = call(vga::operation("draw_line"), fits ? Outcome::fine : Outcome::overflow, draw);
        if (!fits) return;
        check_line({pixel_of(x1), pixel_of(y1)}, {pixel_of(x2), pixel_of(y2)}, attribute_for(colour), advance);
    }

    void box() {
        const extended x1 = pick_extended(data_), y1 = pick_extended(data_);
        const extended x2 = pick_extended(data_), y2 = pick_extended(data_);
        const int colour = pick_colour(data_);
        const float fx1 = vga::single(x1), fy1 = vga::single(y1), fx2 = vga::single(x2), fy2 = vga::single(y2);
        const bool fits = fits_a_pixel(fx1) && fits_a_pixel(fy1) && fits_a_pixel(fx2) && fits_a_pixel(fy2);
        const std::uint64_t advance = call(vga::operation("fill_box"), fits ? Outcome::fine : Outcome::overflow,
                                           [&] { vga::fill_box(x1, y1, x2, y2, colour); });
        if (!fits) return;
        // The corners may come in any order and are clamped to the screen. Corners (-5, 2) and (3,
        // 4) give columns 0 to 3 and rows 2 to 4, an area of 12. A box wholly to the right, say
        // from 700 to 800, gives left 700 and right 639, which counts as area 0 and costs the call
        // alone.
        const int left = std::max(std::min(pixel_of(fx1), pixel_of(fx2)), 0);
        const int right = std::min(std::max(pixel_of(fx1), pixel_of(fx2)), vga::screen_width - 1);
        const int top = std::max(std::min(pixel_of(fy1), pixel_of(fy2)), 0);
        const int bottom = std::min(std::max(pixel_of(fy1), pixel_of(fy2)), vga::screen_height - 1);
        const std::uint64_t area = left > right || top > bottom ? 0
                                                                : static_cast<std::uint64_t>(right - left + 1) *
                                                                      static_cast<std::uint64_t>(bottom - top + 1);
        require(advance == vga::cost::call + vga::cost::filled_pixel * area, "a box costs its clamped area");
        const int attribute = attribute_for(colour);
        for (const vga::Point& p : changed(attribute))
            require(p.x >= left && p.x <= right && p.y >= top && p.y <= bottom, "a box fills only its corners' span");
        for (int y = top; y <= bottom && area != 0; ++y)
            for (int x = left; x <= right; ++x)
                require(display_.surface().at(x, y) == attribute, "a box fills every pixel of its span");
    }

    void circle() {
        const extended cx = pick_extended(data_), cy = pick_extended(data_);
        extended radius = pick_extended(data_);
        // Half the time the radius is a small whole number, so that circles are often drawn and
        // not refused. The range starts at -2 to include negative radii.
        if (data_.ConsumeBool()) radius = data_.ConsumeIntegralInRange(-2, 1200);
        const int colour = pick_colour(data_);
        const float fcx = vga::single(cx), fcy = vga::single(cy), fr = vga::single(radius);
        const bool fits = fits_a_pixel(fcx) && fits_a_pixel(fcy) && fits_a_pixel(fr);
        // The order of the tests matters. An overflow wins over an illegal argument, and pixel_of
        // is reached only once the radius is known to fit. The sign is tested after rounding, so a
        // radius of -0.5 becomes 0 and is accepted.
        const Outcome expected = !fits                             ? Outcome::overflow
                                 : pixel_of(fr) < 0 || colour < -1 ? Outcome::illegal
                                                                   : Outcome::fine;
        if (expected == Outcome::fine && pixel_of(fr) > 3000) return;  // slow, and no different from 3000
        const std::uint64_t advance =
            call(vga::operation("draw_circle"), expected, [&] { vga::draw_circle(cx, cy, radius, colour); });
        if (expected != Outcome::fine) return;
        const int r = pixel_of(fr);
        const vga::Point centre{pixel_of(fcx), pixel_of(fcy)};
        require((advance - vga::cost::call) % (8 * vga::cost::circle_point) == 0, "a circle costs 8 points a pass");
        const std::uint64_t passes = (advance - vga::cost::call) / (8 * vga::cost::circle_point);
        // The walk runs until y >= x: about r / sqrt(2) passes.
        const double eighth = r / std::sqrt(2.0);
        // The charge does not depend on how much of the circle is on screen, so these bounds hold
        // for any centre. Radius 100 gives an eighth of 70.7 and allows 70 to 72 passes; radius 0
        // still takes at least one.
        require(passes >= 1 && passes >= eighth - 1 && passes <= eighth + 2,
                "a circle walks one eighth of its outline");
        for (const vga::Point& p : changed(attribute_for(colour))) {
            const double distance = std::hypot(p.x - centre.x, p.y - centre.y);
            require(std::abs(distance - r) <= 1.0, "a circle pixel lies on the outline");
        }
    }

    void clear() {
        const std::uint64_t advance = call(vga::operation("clear_screen"), Outcome::fine, [] { vga::clear_screen(); });
        require(advance == vga::cost::call + vga::cost::filled_pixel * vga::screen_pixels, "a clear costs every pixel");
        static const vga::Surface blank{};
        require(std::memcmp(display_.surface().data(), blank.data(), vga::screen_pixels) == 0, "a clear blanks all");
        require(display_.cursor().row == 1 && display_.cursor().column == 1, "a clear sends the cursor home");
    }

    void cursor() {
        const int row = data_.ConsumeBool() ? data_.ConsumeIntegralInRange(-1, 32) : data_.ConsumeIntegral<int>();
        const int column = data_.ConsumeBool() ? data_.ConsumeIntegralInRange(-1, 82) : data_.ConsumeIntegral<int>();
        const bool fits = row >= 1 && row <= 30 && column >= 1 && column <= 80;
        // A copy, so that it keeps the old position while the call moves the cursor.
        const vga::TextCursor before = display_.cursor();
        call(vga::operation("set_text_cursor"), fits ? Outcome::fine : Outcome::illegal,
             [&] { vga::set_text_cursor(row, column); });
        const vga::TextCursor after = display_.cursor();
        if (fits) require(after.row == row && after.column == column, "the cursor goes where it is set");
        if (!fits) require(after.row == before.row && after.column == before.column, "a refused cursor stays");
        require(std::memcmp(before_.data(), display_.surface().data(), vga::screen_pixels) == 0,
                "moving the cursor draws nothing");
    }

    void text() {
        const std::string text = data_.ConsumeRandomLengthString(200);
        const std::uint64_t advance = call(vga::operation("print_text"), Outcome::fine, [&] { vga::print_text(text); });
        // Unsigned, so a print that charged too little wraps round to a huge number and fails the
        // checks below.
        const std::uint64_t rest = advance - vga::cost::call - vga::cost::character * text.size();
        require(rest % vga::cost::text_scroll == 0, "a print costs its characters and whole scrolls");
        // A text of 200 characters may scroll at most 200 / 80 + 2 = 4 times, and an empty one at
        // most twice.
        require(rest / vga::cost::text_scroll <= text.size() / 80 + 2, "a print scrolls at most once a row");
        require(display_.cursor().column == 1 && display_.cursor().row <= 29, "a print ends with a line break");
    }

    void schedule() {
        const int count = data_.ConsumeIntegralInRange(1, 40);
        for (int i = 0; i < count; ++i) {
            std::string key(1, static_cast<char>(data_.ConsumeIntegral<unsigned char>()));
            // A two-character key is a zero character followed by a code. It is built from a list
            // of characters because a string made from a C literal would end at the zero.
            if (data_.ConsumeBool()) key = std::string{'\0', static_cast<char>(data_.ConsumeIntegral<unsigned char>())};
            const std::uint64_t at =
                data_.ConsumeBool() ? display_.clock().now() + data_.ConsumeIntegralInRange<std::uint64_t>(0, 200'000)
                                    : data_.ConsumeIntegral<std::uint64_t>();
            // Model and display get the same keys in the same order, which decides between equal
            // times. Up to 40 keys in one step can overfill the queue, so dropping is exercised
            // too.
            keys_.scheduled.push_back({key, at});
            display_.schedule_key({key, at});
        }
    }

    void poll() {
        // The model is asked before the call, with the clock as it stands, because the call's own
        // cost moves the clock on. Asked afterwards, it would also count keys that fell due during
        // the call.
        const std::string want = keys_.poll(display_.clock().now());
        std::string got;
        call(vga::operation("poll_key"), Outcome::fine, [&] { got = vga::poll_key(); });
        require(got == want, "keys come in order of time, equal times in the order given, 15 at most waiting");
    }

    void delay() {
        const extended limit = data_.ConsumeBool() ? pick_extended(data_) : data_.ConsumeIntegralInRange(-2, 3000);
        const float held = vga::single(limit);
        if (held > 100'000.0f && held < 16777216.0f) return;  // fine, but slow
        // From 16777216 on, adding 1 to a float no longer changes it, so a limit that high is
        // expected to overflow. Written as a negation so that a NaN counts as a delay that ends.
        const bool ends = !(held >= 16777216.0f);
        // A limit of 2.5 makes passes 0, 1 and 2, so 3; a limit of 0 makes one. Negative limits
        // and NaN fail the comparison with 0 and make none.
        const std::uint64_t passes = !ends || !(held >= 0.0f) ? 0 : static_cast<std::uint64_t>(std::floor(held)) + 1;
        const std::uint64_t before = display_.plays().back().delay_passes;
        const std::uint64_t advance = call(
            vga::operation("poll_key"), ends ? Outcome::fine : Outcome::overflow, [&] { vga::delay_loop(limit); },
            false);
        if (!ends) return;
        require(display_.plays().back().delay_passes - before == passes, "a delay makes limit + 1 passes");
        require(advance == passes * vga::cost::delay_pass, "a delay costs its passes");
    }

    void passes() {
        const std::uint64_t count = data_.ConsumeBool() ? data_.ConsumeIntegralInRange<std::uint64_t>(0, 1u << 24)
                                                        : data_.ConsumeIntegral<std::uint64_t>();
        const bool fits = count <= vga::most_delay_passes;
        const std::uint64_t advance = call(
            vga::operation("poll_key"), fits ? Outcome::fine : Outcome::overflow,
            [&] { display_.count_delay_passes(count); }, false);
        if (fits) require(advance == count * vga::cost::delay_pass, "counted passes cost their time");
    }

    void end() {
        try {
            // end_program leaves by throwing ProgramExit, so the replay runs in the handler, and
            // reaching the line after the try block means it returned.
            vga::end_program();
        } catch (const vga::ProgramExit& exit) {
            require(exit.status == 0, "end_program exits with status 0");
            replay();
            return;
        }
        broken("end_program returned");
    }

    // The drawing log, drawn again on a surface of its own, gives the screen.
    void replay() {
        // Detached first so that nothing is added to a log being closed, and closed before reading
        // so that the loop sees the whole run and comes to an end.
        display_.log_drawing(nullptr);
        log_.close();
        vga::Surface replica;
        while (const auto chunk = readers_.next(0))
            for (std::size_t i = 0; i < chunk->size; ++i) vga::draw_again(chunk->commands[i], *chunk, replica);
        require(std::memcmp(replica.data(), display_.surface().data(), vga::screen_pixels) == 0,
                "the drawing log draws the screen again");
    }

    FuzzedDataProvider& data_;
    // Members are built in this order and destroyed in reverse. display_ is given platform_ and
    // log_ is given readers_, so each must come after the one it uses.
    FuzzedPlatform platform_;
    vga::DisplaySession display_;
    vga::DrawingLogReaders readers_{1};
    vga::DrawingLog log_{readers_};  // every drawing call of the run, read once at its end
    vga::Surface before_;
    KeyModel keys_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    // A temporary, destroyed at the end of this statement. Each input starts with a new session,
    // model and log, so the outcome does not depend on the inputs run before it.
    Fuzzer(data).run();
    return 0;
}
