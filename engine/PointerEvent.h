#pragma once
#include <glm/vec2.hpp>

namespace engine {

// What a pointer callback learns about the touch or mouse that caused it.
struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0f}; // screen pixels
    glm::vec2 delta{0.0f};    // movement since the last event of this pointer
};

} // namespace engine
