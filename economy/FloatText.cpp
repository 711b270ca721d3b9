#include "economy/FloatText.h"

#include "engine/CharConv.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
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

void AppendJsonNumber(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The routine dump() itself prints doubles with, so the bytes are the same by construction (its
    // Grisu2 is not always shortest: 1.9089614e20f comes out as 1.9089614000000002e+20).
    char buffer[64];
    char* const end =
        nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, FloatAsShortestDouble(value));
    out.append(buffer, end);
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
