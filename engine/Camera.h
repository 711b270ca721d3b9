#pragma once
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Ray.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {

// An orthographic camera. It sits at its transform's position and looks along its forward
// axis, with its up axis up the screen; scale plays no part. The view is 2 × orthographicSize
// world units high and as wide as the screen's aspect makes it.
// Screen points are pixels from the bottom left (z: world units in front of the camera);
// viewport points run from 0 to 1 across the view.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    glm::vec2 screenSize{1080.0f, 1920.0f}; // pixels; a side under one pixel counts as one
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // What shows where nothing is drawn.
    Color backgroundColor{0.55f, 0.68f, 0.45f, 1.0f};
    // Objects on these layers are drawn after the interface, above an overlay's shadow.
    std::vector<std::string> layersDrawnAfterInterface;

    static void Reflect(FieldList<Camera>& fields);
    void Validate(LoadCheck& check) const override;

    // The main camera of a world: of its active, enabled cameras, the one enabled first.
    static Camera* main(const World& world);
    // The main camera of World::current(), or nullptr.
    static Camera* main();

    float aspect() const;
    void SetScreenSize(glm::vec2 pixels) { screenSize = pixels; }

    // The ray through a screen point, from the near clip plane along the camera's forward.
    Ray ScreenPointToRay(glm::vec3 screenPoint) const;
    Ray ScreenPointToRay(glm::vec2 screenPoint) const {
        return ScreenPointToRay(glm::vec3(screenPoint, 0.0f));
    }
    glm::vec3 ScreenToViewportPoint(glm::vec3 screenPoint) const;
    glm::vec3 ViewportToScreenPoint(glm::vec3 viewportPoint) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screenPoint) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 worldPoint) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewportPoint) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    glm::vec2 pixels() const;
};

} // namespace engine
