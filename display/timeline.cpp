#include "display/timeline.hpp"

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
    return (VirtualClock::present_time(frame) + 9'999'999) / 10'000'000;
}

std::string frame_time_text(std::uint64_t frame) { return hundredths_text(frame_hundredths(frame)); }

std::string length_text(std::uint64_t ns) { return hundredths_text((ns + 5'000'000) / 10'000'000); }

}  // namespace vga
