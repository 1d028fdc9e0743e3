#include "stats/shortest_float.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vga {

namespace {

// A decimal: digits d1 d2 ... dn (d1 not 0, no trailing 0) times 10 to
// the power `exponent` - n + 1, that is d1.d2...dn e`exponent`.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// The exact value of mantissa * 2^power as a decimal, through a whole
// number in limbs of nine decimal digits: mantissa * 2^power, or for a
// negative power mantissa * 5^-power, which is the value times 10^-power.
Decimal exactly(std::uint64_t mantissa, int power) {
    std::vector<std::uint32_t> limbs;  // the least significant first
    for (std::uint64_t rest = mantissa; rest != 0; rest /= 1'000'000'000)
        limbs.push_back(static_cast<std::uint32_t>(rest % 1'000'000'000));
    const auto times = [&](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product % 1'000'000'000);
            carry = product / 1'000'000'000;
        }
        if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    };
    for (int i = 0; i < (power < 0 ? -power : power); ++i) times(power < 0 ? 5 : 2);
    Decimal value;
    for (std::size_t i = limbs.size(); i-- > 0;) {
        std::string limb = std::to_string(limbs[i]);
        if (i + 1 != limbs.size()) limb.insert(0, 9 - limb.size(), '0');
        value.digits += limb;
    }
    value.exponent = static_cast<int>(value.digits.size()) - 1 + (power < 0 ? power : 0);
    while (value.digits.size() > 1 && value.digits.back() == '0') value.digits.pop_back();
    return value;
}

// -1, 0 or 1 as a is below, equal to or above b (both above 0).
int compare(const Decimal& a, const Decimal& b) {
    if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
    const std::size_t length = std::max(a.digits.size(), b.digits.size());
    for (std::size_t i = 0; i < length; ++i) {
        const char x = i < a.digits.size() ? a.digits[i] : '0';
        const char y = i < b.digits.size() ? b.digits[i] : '0';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// `value` to `count` significant digits, halves to even, and the decimal one
// unit of its last digit above that.
Decimal rounded(const Decimal& value, std::size_t count, int up) {
    Decimal result{value.digits.substr(0, std::min(count, value.digits.size())), value.exponent};
    result.digits.resize(count, '0');
    int carry = up;
    if (value.digits.size() > count) {
        const std::string rest = value.digits.substr(count);
        const bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
        if (rest[0] > '5' || (rest[0] == '5' && !half) || (half && (result.digits.back() - '0') % 2 == 1)) ++carry;
    }
    for (std::size_t i = result.digits.size(); carry != 0 && i-- > 0;) {
        if (result.digits[i] == '9') {
            result.digits[i] = '0';
        } else {
            ++result.digits[i];
            carry = 0;
        }
    }
    if (carry != 0) {
        result.digits.insert(result.digits.begin(), '1');
        result.digits.pop_back();
        ++result.exponent;
    }
    while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
    return result;
}

// The fewest digits that read back to `value` (finite, above 0): among
// them the nearest to it, or its neighbour above when the nearest lies
// outside a narrower gap below a power of two. What reads back lies between
// the midpoints to the floats on either side, themselves included when the
// mantissa is even (halves go to even).
Decimal shortest(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int field = static_cast<int>(bits >> 23);
    std::uint64_t mantissa = bits & 0x7FFFFF;
    int power = -149;
    if (field != 0) {
        mantissa |= 0x800000;
        power = field - 150;
    }
    const bool narrow_below = mantissa == 0x800000 && field > 1;
    const Decimal exact = exactly(mantissa, power);
    const Decimal low = narrow_below ? exactly(4 * mantissa - 1, power - 2) : exactly(2 * mantissa - 1, power - 1);
    const Decimal high = exactly(2 * mantissa + 1, power - 1);
    const bool ends_in = mantissa % 2 == 0;
    const auto reads_back = [&](const Decimal& candidate) {
        const int above_low = compare(candidate, low), below_high = compare(candidate, high);
        return (above_low > 0 || (ends_in && above_low == 0)) && (below_high < 0 || (ends_in && below_high == 0));
    };
    for (std::size_t count = 1; count < 9; ++count) {
        for (const int up : {0, 1}) {
            const Decimal candidate = rounded(exact, count, up);
            if (reads_back(candidate)) return candidate;
        }
    }
    return rounded(exact, 9, 0);
}

}  // namespace

char* write_shortest(char* at, float value) {
    if (std::signbit(value)) *at++ = '-';
    value = std::fabs(value);
    if (value == 0) {
        *at++ = '0';
        return at;
    }
    const Decimal decimal = shortest(value);
    const std::string& digits = decimal.digits;
    const int n = static_cast<int>(digits.size());
    const int exponent = decimal.exponent;
    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number in fixed form is written in all its digits.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        const int field = static_cast<int>(bits >> 23);
        const Decimal whole = exactly((bits & 0x7FFFFF) | (field != 0 ? 0x800000 : 0), field != 0 ? field - 150 : -149);
        fixed = whole.digits + std::string(static_cast<std::size_t>(whole.exponent + 1) - whole.digits.size(), '0');
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);
    const std::string& chosen = fixed.size() <= scientific.size() ? fixed : scientific;
    std::memcpy(at, chosen.data(), chosen.size());
    return at + chosen.size();
}

}  // namespace vga
