#pragma once
#include "engine/Color.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine {

// What an orthographic camera sees: its pose, its half height in world units and the screen
// it draws on (pixels, origin at the bottom left). The camera looks along its forward axis (+Z).
struct View {
    glm::vec2 screenSize{1080.0f, 1920.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float orthographicSize = 5.0f;
    // Objects on these layers are drawn after the interface (above an overlay's shadow).
    std::vector<int> layersAfterInterface;
    Color background{0.55f, 0.68f, 0.45f, 1.0f};

    float pixelsPerUnit() const { return screenSize.y / (2.0f * orthographicSize); }
    // x and y in screen pixels; z is the distance in front of the camera (larger is farther).
    glm::vec3 WorldToScreen(glm::vec3 world) const {
        const glm::vec3 local = glm::inverse(rotation) * (world - position);
        const float ppu = pixelsPerUnit();
        return {local.x * ppu + screenSize.x * 0.5f, local.y * ppu + screenSize.y * 0.5f, local.z};
    }
};

} // namespace engine
