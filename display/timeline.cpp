#include "display/timeline.hpp"

#include <cstdio>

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

std::string length_text(std::uint64_t ns) { return hundredths_text((ns + 5'000'000) / 10'000'000); }

}  // namespace vga
