#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace Kelvane::Tools {

// How many three-digit groups a number has beyond its leading group.
enum class NumberOrder : std::int32_t {
    Singles = 0,
    Thousands,
    Millions,
    Billions,
    Trillions,
    AA,
    BB,
    CC,
    DD,
    EE,
    FF,
    GG,
    HH,
    II,
    JJ,
    KK,
    LL,
    MM,
    NN,
    OO,
    PP,
    QQ,
    RR,
    SS,
    TT,
    UU,
    VV,
    WW,
    XX,
    YY,
    ZZ,
};

inline constexpr int kNumberOrderCount = 31;

// The words printed after a number of each order.
inline constexpr std::array<std::string_view, kNumberOrderCount> kNumberOrderNames = {
    "Singles", "Thousands", "Millions", "Billions", "Trillions", "AA", "BB", "CC", "DD", "EE", "FF",
    "GG",      "HH",        "II",       "JJ",       "KK",        "LL", "MM", "NN", "OO", "PP", "QQ",
    "RR",      "SS",        "TT",       "UU",       "VV",        "WW", "XX", "YY", "ZZ"};

// The word printed after a number of that order; empty for a value outside the named range.
constexpr std::string_view NumberOrderName(NumberOrder order) {
    const auto index = static_cast<std::int32_t>(order);
    return index >= 0 && index < kNumberOrderCount ? kNumberOrderNames[static_cast<std::size_t>(index)]
                                                   : std::string_view{};
}

} // namespace Kelvane::Tools
