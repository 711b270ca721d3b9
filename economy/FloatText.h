#pragma once
#include <cstddef>
#include <string>

namespace Kelvane::Tools {

// The shortest decimal text that reads back as the same float ("1.2" for 1.2f).
std::string ShortestText(float value);

// The double nearest to ShortestText(value). A JSON writer that prints doubles in shortest form then
// prints the float's own short text (1.2, not 1.2000000476837158), and reading it back as a float gives
// the same float again.
double FloatAsShortestDouble(float value);

// Writes at `out` the text nlohmann's dump() gives for FloatAsShortestDouble(value) ("2.85", "2.0",
// "123456792.0", "1e-05"), or null when the value is not finite, and returns its end; `out` has room
// for kJsonNumberRoom bytes. The float is converted to text once; only values whose double sits near a
// rounding edge take the long way through the double.
inline constexpr std::size_t kJsonNumberRoom = 64;
char* WriteJsonNumber(char* out, float value);

// A double in the default text of the configuration tools: the shortest text that reads back, in
// E notation ("1E+15", "1.5E-05") when the decimal exponent is 15 or more or below -4.
std::string DefaultText(double value);

} // namespace Kelvane::Tools
