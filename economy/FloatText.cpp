#include "economy/FloatText.h"

#include "engine/CharConv.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

namespace Kelvane::Tools {

std::string ShortestText(float value) {
    char buffer[64];
    return std::string(buffer, engine::ShortestChars(buffer, buffer + sizeof buffer, value));
}

double FloatAsShortestDouble(float value) {
    if (!std::isfinite(value))
        return static_cast<double>(value);
    char buffer[64];
    const char* const end = engine::ShortestChars(buffer, buffer + sizeof buffer, value);
    double wide = 0;
    engine::ParseDouble(buffer, end, wide);
    return wide;
}

namespace {

// Powers of ten that doubles hold exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The rounding error of product = a x b (a x b - product, exactly), without a fused multiply-add.
double ExactProductError(double a, double b, double product) {
    constexpr double kSplit = 134217729.0; // 2^27 + 1
    const double ca = kSplit * a;
    const double ah = ca - (ca - a);
    const double al = a - ah;
    const double cb = kSplit * b;
    const double bh = cb - (cb - b);
    const double bl = b - bh;
    return ((ah * bh - product) + ah * bl + al * bh) + al * bl;
}

// Whether the double nearest to digits x 10^exponent is printed with these very digits by the double
// printer. That printer looks for the shortest digits inside the double's rounding interval,
// narrowed by a few units of its 64-bit scaled arithmetic: the float's digits are its answer when they lie
// well inside that interval (they are then the only candidate of their length, and no shorter one exists,
// as any shorter one would be a shorter text of the float) and the interval lies inside the float's own.
// False for the rare cases near an edge, and for exponents outside the exact range.
bool NearestDoubleKeepsDigits(float value, std::uint64_t digits, int exponent) {
    constexpr double kMargin = 0.5 - 1.0 / 64; // of a half gap; the printer's own slack is below 1/300
    const auto mantissa = static_cast<double>(digits);
    double d = 0;
    double residual = 0; // digits x 10^exponent - d, exactly, times 10^-exponent when negative
    double scale = 1;    // what the residual is to be divided by
    if (exponent >= 0) {
        if (exponent > 22)
            return false;
        d = mantissa * kExactPowers[exponent];
        if (d >= 9007199254740992.0) // 2^53: the product may have been rounded
            return false;
    } else {
        if (exponent < -22)
            return false;
        scale = kExactPowers[-exponent];
        d = mantissa / scale;
        // mantissa - d x scale, from the exact product d x scale = product + error (Dekker's split);
        // mantissa - product is exact, as the two are within a factor of two.
        const double product = d * scale;
        const double error = ExactProductError(d, scale, product);
        residual = (mantissa - product) - error;
    }
    const auto bits = engine::BitCast<std::uint64_t>(d);
    const double up = engine::BitCast<double>(bits + 1) - d;
    const double down = d - engine::BitCast<double>(bits - 1);
    if (residual > 0 ? residual / scale >= kMargin * up : -residual / scale >= kMargin * down)
        return false;
    // The double's interval inside the float's: far enough from the midpoints to the neighbouring floats.
    const auto wide = static_cast<double>(value);
    const auto floatBits = engine::BitCast<std::uint32_t>(value);
    const double above = (wide + static_cast<double>(engine::BitCast<float>(floatBits + 1))) / 2;
    const double below = (wide + static_cast<double>(engine::BitCast<float>(floatBits - 1))) / 2;
    if (above - d <= 2 * up || d - below <= 2 * down)
        return false;
    return true;
}

// value / 10^q for |q| <= 22, rounded once (the power is exact).
double Scaled(double value, int q) {
    return q >= 0 ? value / kExactPowers[q] : value * kExactPowers[-q];
}

// The floor of a non-negative double below 2^63, without the library's floor (a call on plain x86-64).
double Floor(double value) {
    return static_cast<double>(static_cast<std::int64_t>(value));
}

// Whether a scaled value of at most about 10^10 lies so near a whole number, or a half when `half`,
// that its rounding error (a few units of 2^-53 relative) could put it on the wrong side.
bool TooClose(double scaled, bool half) {
    const double fraction = scaled - Floor(scaled) - (half ? 0.5 : 0.0);
    const double margin = 1e-14 * scaled;
    return std::fabs(fraction) < margin || (!half && 1.0 - fraction < margin);
}

// The whole numbers of the open interval (low, high) scaled by 10^-q: first..last, none when first >
// last. False when an end is too close to a whole number to tell.
bool WholesBetween(double low, double high, int q, double& first, double& last) {
    if (q < -22 || q > 22)
        return false;
    const double scaledLow = Scaled(low, q);
    const double scaledHigh = Scaled(high, q);
    if (TooClose(scaledLow, false) || TooClose(scaledHigh, false))
        return false;
    first = Floor(scaledLow) + 1;
    last = Floor(scaledHigh);
    return true;
}

// The float's shortest digits as the library's shortest conversion gives them (the fewest significant
// digits that read back as the float; among those, the nearest to it), without the conversion: the
// float's rounding interval is exact in double precision, and the place of the last digit follows from
// its width. False, leaving the work to the conversion, for subnormal, very small and large values and
// when an end of the interval or the choice between two candidates is too close to call.
bool QuickShortestDigits(float value, std::uint64_t& digits, int& exponent) {
    const auto bits = engine::BitCast<std::uint32_t>(value);
    const int biased = static_cast<int>(bits >> 23);
    if (biased == 0 || biased >= 255 || (bits >> 31) != 0)
        return false;
    const auto wide = static_cast<double>(value);
    // From 2^24 on a float's gap exceeds 1, and the library writes a whole number in fixed notation with
    // all of its exact digits whenever that is no longer than the shortest form.
    if (wide >= 16777216.0)
        return false;
    const int gapExponent = biased - 150; // the gap to the next float is 2^gapExponent
    const double gap = engine::BitCast<double>(static_cast<std::uint64_t>(gapExponent + 1023) << 52);
    const bool powerOfTwo = (bits & 0x7FFFFF) == 0 && biased > 1; // the gap below is half as wide
    const double high = wide + gap / 2;
    const double low = wide - (powerOfTwo ? gap / 4 : gap / 2);
    // 10^q <= the interval's width, so a multiple of 10^q lies in it; then up while one of 10^(q+1) does.
    int q = (gapExponent * 78913 >> 18) - (powerOfTwo ? 1 : 0); // floor(gapExponent x log10(2))
    double first = 0;
    double last = 0;
    if (!WholesBetween(low, high, q, first, last) || first > last)
        return false;
    for (;;) {
        double upFirst = 0;
        double upLast = 0;
        if (!WholesBetween(low, high, q + 1, upFirst, upLast))
            return false;
        if (upFirst > upLast)
            break;
        ++q;
        first = upFirst;
        last = upLast;
    }
    const double scaledValue = Scaled(wide, q);
    if (TooClose(scaledValue, true))
        return false;
    const double nearest = std::min(std::max(Floor(scaledValue + 0.5), first), last);
    digits = static_cast<std::uint64_t>(nearest);
    exponent = q;
    while (digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    return true;
}

// Writes the text WriteJsonNumber writes into buffer[0..kJsonNumberRoom) and returns its length.
std::size_t FormatJsonNumber(char* const buffer, float value) {
    if (!std::isfinite(value)) {
        std::memcpy(buffer, "null", 4);
        return 4;
    }
    const float original = value;
    char* cursor = buffer;
    if (std::signbit(value)) {
        *cursor++ = '-';
        value = -value;
    }
    if (value == 0) {
        std::memcpy(cursor, "0.0", 3);
        return static_cast<std::size_t>(cursor + 3 - buffer);
    }
    std::uint64_t digits = 0;
    int count = 0;    // significant digits, in cursor[0..count)
    int exponent = 0; // value = digits x 10^exponent
    if (QuickShortestDigits(value, digits, exponent)) {
        count = static_cast<int>(std::to_chars(cursor, cursor + 24, digits).ptr - cursor);
    } else {
        // The float's shortest text (fixed or scientific, whichever is shorter, as the float's value was
        // always handed on), its digits laid out as the document writer lays out a double.
        char text[48];
        const char* const end = engine::ShortestChars(text, text + sizeof text, value);
        const char* p = text;
        bool fraction = false;
        for (; p != end && *p != 'e'; ++p) {
            if (*p == '.') {
                fraction = true;
                continue;
            }
            if (fraction)
                --exponent;
            if (count == 0 && *p == '0')
                continue;
            cursor[count++] = *p;
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        if (p != end) {
            int e = 0;
            std::from_chars(p + (p[1] == '+' ? 2 : 1), end, e);
            exponent += e;
        }
        while (digits % 10 == 0) {
            digits /= 10;
            --count;
            ++exponent;
        }
    }
    if (NearestDoubleKeepsDigits(value, digits, exponent)) {
        char* const last = nlohmann::detail::dtoa_impl::format_buffer(cursor, count, exponent, -4, 15);
        return static_cast<std::size_t>(last - buffer);
    }
    // Near an edge the double printer may give other digits (1.9089614e20f as 1.9089614000000002e+20);
    // those cases take the long way, so that every text stays what it always was.
    char* const last =
        nlohmann::detail::to_chars(buffer, buffer + kJsonNumberRoom, FloatAsShortestDouble(original));
    return static_cast<std::size_t>(last - buffer);
}

// The texts of the floats written lately, by their bits: most floats of a save (periods, speeds,
// prices) are the same from one save to the next, and the text is a function of the bits alone.
struct RecentText {
    std::uint32_t bits = 0;
    std::uint8_t length = 0; // 0: empty
    char text[27];
};

} // namespace

char* WriteJsonNumber(char* out, float value) {
    thread_local RecentText recent[256];
    const auto bits = engine::BitCast<std::uint32_t>(value);
    RecentText& slot = recent[(bits * 2654435761u) >> 24];
    if (slot.length != 0 && slot.bits == bits) {
        // The room is larger than any kept text: a copy of fixed length is quicker than an exact one.
        static_assert(sizeof slot.text <= kJsonNumberRoom);
        std::memcpy(out, slot.text, sizeof slot.text);
        return out + slot.length;
    }
    const std::size_t length = FormatJsonNumber(out, value);
    if (length <= sizeof slot.text) {
        slot.bits = bits;
        slot.length = static_cast<std::uint8_t>(length);
        std::memcpy(slot.text, out, length);
    }
    return out + length;
}

std::string DefaultText(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";

    // Shortest round-trip digits and exponent, as "d.ddde+XX".
    char buffer[64];
    const char* const end = engine::ShortestScientificChars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const bool negative = text.front() == '-';
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (const char c : text.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    int exponent = 0;
    const std::string_view expText = text.substr(ePos + 1);
    std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0), expText.data() + expText.size(),
                    exponent);

    std::string out = negative ? "-" : "";
    if (value == 0) {
        out += "0";
        return out;
    }
    const auto scale = static_cast<int>(exponent) + 1; // digits before the decimal point
    const auto length = static_cast<int>(digits.size());
    if (scale > 15 || scale < -3) {
        out += digits[0];
        if (length > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
    } else if (scale <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-scale), '0');
        out += digits;
    } else if (scale >= length) {
        out += digits;
        out.append(static_cast<std::size_t>(scale - length), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(scale));
        out += '.';
        out.append(digits, static_cast<std::size_t>(scale));
    }
    return out;
}

} // namespace Kelvane::Tools
