/*
 * Writes floating-point numbers as the shortest decimal text that reads back as the same value,
 * and parses such text. The macro chooses whether the public functions call the standard library's
 * conversions or those in printf_conversion, which are compiled either way. There, ShortestDecimal
 * finds the digits by trial, Fixed and Scientific lay them out, and Put copies the result to the
 * caller's buffer. Infinities and NaN are handled by Special before digits are sought.
 */
#include "engine/CharConv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// libstdc++ announces its floating-point conversions with this macro; libc++ 14 has none.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define IDLE_HAS_FLOAT_CHARCONV 1
#else
#define IDLE_HAS_FLOAT_CHARCONV 0
#endif

namespace engine {

namespace printf_conversion {

namespace {

// The shortest decimal digits of `value` (no sign, no dot) and the exponent of the first digit.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Parses straight to T: reading a float through strtod and then narrowing would round twice and
// could misjudge whether digits read back.
template <class T> T Read(const char* text) {
    if constexpr (std::is_same_v<T, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// Digits without trailing zeros, and the exponent of the first, of digits * 10^scale.
Decimal Normalised(bool negative, std::uint64_t digits, int scale) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(digits);
    // Digits 1500 with scale -2 mean 15.00, so the first digit's exponent is -2 + 4 - 1 = 1.
    // Dropping trailing zeros afterwards does not move the first digit.
    d.exponent = scale + static_cast<int>(d.digits.size()) - 1;
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Tries one significant digit, then two, and so on until the text reads back as the value. 9
// digits for float and 17 for double are always enough, which bounds the loop.
template <class T> Decimal ShortestDecimal(T value) {
    constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
    const bool negative = std::signbit(value);
    // Zero keeps its sign, giving "0" or "-0".
    if (value == 0)
        return Normalised(negative, 0, 0);
    char buffer[64];
    for (int precision = 1;; ++precision) {
        // The nearest decimal of this many digits...
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(std::fabs(value)));
        std::uint64_t digits = 0;
        const char* p = buffer;
        for (; *p != 'e'; ++p)
            if (*p != '.')
                digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        // "1.25e-03" at precision 3 gives digits 125 and scale -3 - 2 = -5, since the value is 125
        // * 10^-5.
        const int scale = std::atoi(p + 1) - (precision - 1);
        if (Read<T>(buffer) == std::fabs(value) || precision >= kMaxDigits)
            return Normalised(negative, digits, scale);
        // ...or, where the values that read back reach farther on one side (next to a power of
        // two), one of its neighbours with as many digits: the nearer of those that read back.
        const T target = std::fabs(value);
        bool found = false;
        std::uint64_t best = 0;
        long double bestDistance = 0;
        for (const std::uint64_t candidate : {digits - 1, digits + 1}) {
            std::snprintf(buffer, sizeof buffer, "%llue%d", static_cast<unsigned long long>(candidate),
                          scale);
            if (Read<T>(buffer) != target)
                continue;
            const long double distance =
                std::fabs(std::strtold(buffer, nullptr) - static_cast<long double>(target));
            // At equal distance the lower candidate, tried first, is kept.
            if (!found || distance < bestDistance) {
                found = true;
                best = candidate;
                bestDistance = distance;
            }
        }
        if (found)
            return Normalised(negative, best, scale);
    }
}

std::string Scientific(const Decimal& d) {
    std::string out = d.negative ? "-" : "";
    out += d.digits[0];
    if (d.digits.size() > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += d.exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(d.exponent);
    if (magnitude < 10)
        out += '0';
    out += std::to_string(magnitude);
    return out;
}

template <class T> std::string Fixed(const Decimal& d, T value) {
    std::string out = d.negative ? "-" : "";
    const int length = static_cast<int>(d.digits.size());
    // For digits "125", exponent -3 gives 0.00125, exponent 0 gives 1.25 and exponent 2 gives 125;
    // exponent 4 takes the whole-number branch.
    const int before = d.exponent + 1; // digits before the point
    if (before <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-before), '0');
        out += d.digits;
    } else if (before > length) {
        // A whole number past its shortest digits is written with all of its own digits.
        char buffer[400];
        // The largest double has 309 digits before the point, so the buffer holds any finite
        // value.
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(std::fabs(value)));
        out += buffer;
    } else if (before == length) {
        out += d.digits;
    } else {
        out.append(d.digits, 0, static_cast<std::size_t>(before));
        out += '.';
        out.append(d.digits, static_cast<std::size_t>(before));
    }
    return out;
}

// Cuts text that does not fit instead of writing past last, and adds no terminator; the caller
// gets the end of what was copied.
char* Put(char* first, char* last, const std::string& text) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(last - first));
    std::memcpy(first, text.data(), n);
    return first + n;
}

// Infinities and NaN as std::to_chars writes them.
const char* Special(double value) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    return nullptr;
}

template <class T> char* Shortest(char* first, char* last, T value) {
    // Must come first: the digit search scans for an 'e', which the text of an infinity or NaN
    // lacks.
    if (const char* special = Special(static_cast<double>(value)))
        return Put(first, last, special);
    const Decimal d = ShortestDecimal(value);
    const std::string fixed = Fixed(d, value), scientific = Scientific(d);
    // 10000 and 1e+04 are both five characters, so fixed is kept; 100000 is one longer than 1e+05
    // and gives way.
    return Put(first, last, fixed.size() <= scientific.size() ? fixed : scientific);
}

} // namespace

char* ShortestChars(char* first, char* last, float value) {
    return Shortest(first, last, value);
}

char* ShortestChars(char* first, char* last, double value) {
    return Shortest(first, last, value);
}

char* ShortestScientificChars(char* first, char* last, double value) {
    if (const char* special = Special(value))
        return Put(first, last, special);
    return Put(first, last, Scientific(ShortestDecimal(value)));
}

bool ParseDouble(const char* first, const char* last, double& value) {
    // from_chars takes no blanks and no leading '+'.
    if (first == last || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
        return false;
    // strtod needs a terminated string, which the range need not be; the copy also stops it from
    // reading past last.
    const std::string text(first, last);
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // Nothing was consumed, so there is no number and value stays untouched.
    if (end == text.c_str())
        return false;
    value = parsed;
    return true;
}

} // namespace printf_conversion

#if IDLE_HAS_FLOAT_CHARCONV

char* ShortestChars(char* first, char* last, float value) {
    // The error code is not looked at, so this relies on the 32 characters the header asks for.
    return std::to_chars(first, last, value).ptr;
}
char* ShortestChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value).ptr;
}
char* ShortestScientificChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value, std::chars_format::scientific).ptr;
}
bool ParseDouble(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value).ec == std::errc{};
}

#else

char* ShortestChars(char* first, char* last, float value) {
    return printf_conversion::ShortestChars(first, last, value);
}
char* ShortestChars(char* first, char* last, double value) {
    return printf_conversion::ShortestChars(first, last, value);
}
char* ShortestScientificChars(char* first, char* last, double value) {
    return printf_conversion::ShortestScientificChars(first, last, value);
}
bool ParseDouble(const char* first, const char* last, double& value) {
    return printf_conversion::ParseDouble(first, last, value);
}

#endif

} // namespace engine
