#pragma once
// Number text that reads back exactly, for every toolchain the game is built with: the browser
// toolchain's C++ library has no floating-point std::to_chars / std::from_chars and no
// std::bit_cast, so everything in the project that needs them goes through this header.
#include <cstring>
#include <type_traits>

namespace engine {

// What std::to_chars(first, last, value) writes: the shortest text that reads back as the same
// value, in fixed or scientific notation, whichever is shorter (fixed on a tie). Returns the end of
// the text; `last - first` must be at least 32.
char* ShortestChars(char* first, char* last, float value);
char* ShortestChars(char* first, char* last, double value);
// The same shortest digits, always in scientific notation ("1.5e-05", "1e+15").
char* ShortestScientificChars(char* first, char* last, double value);
// Reads a decimal number as std::from_chars does; false when there is none at `first`.
bool ParseDouble(const char* first, const char* last, double& value);

template <class To, class From> To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// The implementation through the C library's printf and strtod, used where the C++ library lacks
// the floating-point conversions; kept callable everywhere so that it is tested against them.
namespace printf_conversion {
char* ShortestChars(char* first, char* last, float value);
char* ShortestChars(char* first, char* last, double value);
char* ShortestScientificChars(char* first, char* last, double value);
bool ParseDouble(const char* first, const char* last, double& value);
} // namespace printf_conversion

} // namespace engine
