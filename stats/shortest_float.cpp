#include "stats/shortest_float.hpp"

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vga {

namespace {

// The shortest digits d1 d2 ... dn of `value` (> 0) and its exponent E:
// value reads as d1.d2...dn times 10 to the E. Among the decimals of the
// fewest digits that read back, the nearest to `value`, or its neighbour
// when the nearest lies just outside a narrower gap below a power of two.
void shortest_digits(float value, std::string& digits, int& exponent) {
    char text[32];
    for (int precision = 0; precision <= 8; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
        char* e = std::strchr(text, 'e');
        std::string mantissa(text, e);
        const int power = std::atoi(e + 1);
        std::string candidate;
        for (const char c : mantissa)
            if (c != '.') candidate += c;
        const auto reads_back = [&](const std::string& d, int p) {
            const std::string written = d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(p);
            return std::strtof(written.c_str(), nullptr) == value;
        };
        if (reads_back(candidate, power)) {
            digits = candidate;
            exponent = power;
            break;
        }
        // The neighbour above, of as many digits.
        std::string above = candidate;
        int at = static_cast<int>(above.size()) - 1;
        while (at >= 0 && above[static_cast<std::size_t>(at)] == '9') above[static_cast<std::size_t>(at--)] = '0';
        int above_power = power;
        if (at < 0) {
            above = "1" + above.substr(0, above.size() - 1);
            ++above_power;
        } else {
            ++above[static_cast<std::size_t>(at)];
        }
        if (reads_back(above, above_power)) {
            digits = above;
            exponent = above_power;
            break;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

}  // namespace

char* write_shortest(char* at, float value) {
    if (value == 0) {
        if (std::signbit(value)) *at++ = '-';
        *at++ = '0';
        return at;
    }
    if (value < 0) {
        *at++ = '-';
        value = -value;
    }
    std::string digits;
    int exponent = 0;
    shortest_digits(value, digits, exponent);
    const int n = static_cast<int>(digits.size());
    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number in fixed form is written in all its digits.
        char whole[48];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
        fixed = whole;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char power[8];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    scientific += power;
    const std::string& chosen = fixed.size() <= scientific.size() ? fixed : scientific;
    std::memcpy(at, chosen.data(), chosen.size());
    return at + chosen.size();
}

}  // namespace vga
