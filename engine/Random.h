#pragma once
#include <cstdint>

namespace engine {

// The one shared pseudo-random generator. Its draws are computed here rather than by the
// standard distributions so that a seed gives the same sequence on every platform.
class Random {
public:
    static void Seed(std::uint32_t seed);
    // Uniform integer in [min, maxExclusive); returns min when the range is empty.
    static int Range(int min, int maxExclusive);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();
    static std::uint32_t NextUInt();
};

} // namespace engine
