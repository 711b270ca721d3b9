#pragma once
#include <cstdint>

namespace engine {

// Frame timing of one world. The frame step fills it; game code reads it.
struct Time {
    float deltaTime = 0;         // scaled by timeScale
    float unscaledDeltaTime = 0; // real seconds of the frame
    float timeScale = 1;
    double time = 0;         // scaled seconds since the world began
    double unscaledTime = 0; // real seconds since the world began
    std::int64_t frameCount = 0;
};

} // namespace engine
