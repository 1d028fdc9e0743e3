/*
 * Turns virtual nanoseconds and frame numbers into text using integers alone. The minute forms
 * share one formatter and differ in how they reach hundredths: cut off, rounded up or rounded to
 * nearest. The seconds forms keep every nanosecond.
 */
#include "display/timeline.hpp"

#include <charconv>
#include <cstdio>

#include "display/clock.hpp"

namespace vga {

namespace {

std::string hundredths_text(std::uint64_t hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu.%02llu", static_cast<unsigned long long>(hundredths / 6000),
                  static_cast<unsigned long long>(hundredths / 100 % 60),
                  static_cast<unsigned long long>(hundredths % 100));
    return text;
}

}  // namespace

std::string clock_text(std::uint64_t ns) { return hundredths_text(ns / 10'000'000); }

std::uint64_t frame_hundredths(std::uint64_t frame) {
    // Rounds up: a present at 16,666,667 ns gives 2, while cutting off would give 1, a moment
    // before the frame.
    return (VirtualClock::present_time(frame) + 9'999'999) / 10'000'000;
}

std::string frame_time_text(std::uint64_t frame) { return hundredths_text(frame_hundredths(frame)); }

std::string length_text(std::uint64_t ns) { return hundredths_text((ns + 5'000'000) / 10'000'000); }

char* write_exact_seconds(char* out, std::uint64_t ns) {
    out = std::to_chars(out, out + exact_seconds_room, ns / 1'000'000'000).ptr;
    std::uint64_t fraction = ns % 1'000'000'000;
    // Zero must leave here, since the loop below would divide it forever.
    if (fraction == 0) return out;
    int places = 9;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    *out++ = '.';
    // Filled from the right, so leading zeros survive: 10,000 ns is fraction 1 with 5 places,
    // giving 0.00001.
    for (int i = places - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return out + places;
}

std::string exact_seconds_text(std::uint64_t ns) {
    char text[exact_seconds_room];
    return std::string(text, write_exact_seconds(text, ns));
}

std::string seconds_text(std::uint64_t ns) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%09llu", static_cast<unsigned long long>(ns / 1'000'000'000),
                  static_cast<unsigned long long>(ns % 1'000'000'000));
    return text;
}

}  // namespace vga
