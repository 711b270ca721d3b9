/*
 * Converts points between screen, viewport and world space for an orthographic view, and tracks
 * which cameras are enabled. Conversions between screen and world chain two smaller steps through
 * viewport space. OnEnable and OnDisable maintain one list for the whole process, and its order
 * decides which camera main returns.
 */
#include "engine/Camera.h"

#include "engine/LoadCheck.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Enabled cameras of every world, in the order they were enabled.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

void Camera::Reflect(FieldList<Camera>& fields) {
    fields.Add("orthographicSize", &Camera::orthographicSize)
        .Add("screenSize", &Camera::screenSize)
        .Add("nearClipPlane", &Camera::nearClipPlane)
        .Add("farClipPlane", &Camera::farClipPlane)
        .Add("backgroundColor", &Camera::backgroundColor)
        .Add("layersDrawnAfterInterface", &Camera::layersDrawnAfterInterface);
}

void Camera::Validate(LoadCheck& check) const {
    for (const std::string& layer : layersDrawnAfterInterface)
        if (world().NameToLayer(layer) < 0)
            check.Fail("layersDrawnAfterInterface", "unknown layer '" + layer + "'");
}

Camera* Camera::main(const World& world) {
    // The list spans all worlds, so the first entry of this world is its earliest enabled camera.
    for (Camera* c : EnabledCameras())
        if (&c->world() == &world)
            return c;
    return nullptr;
}

Camera* Camera::main() {
    World* w = World::current();
    return w ? main(*w) : nullptr;
}

void Camera::OnEnable() {
    EnabledCameras().push_back(this);
}

void Camera::OnDisable() {
    std::erase(EnabledCameras(), this);
}

// Covers a camera destroyed while still listed; erasing an absent pointer does nothing, so a
// repeat is harmless.
Camera::~Camera() {
    std::erase(EnabledCameras(), this);
}

glm::vec2 Camera::pixels() const {
    // At least one pixel a side keeps aspect and the viewport conversion from dividing by zero.
    return glm::max(screenSize, glm::vec2(1.0f));
}

float Camera::aspect() const {
    const glm::vec2 p = pixels();
    return p.x / p.y;
}

glm::vec3 Camera::ScreenToViewportPoint(glm::vec3 s) const {
    const glm::vec2 p = pixels();
    return {s.x / p.x, s.y / p.y, s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(glm::vec3 v) const {
    const glm::vec2 p = pixels();
    return {v.x * p.x, v.y * p.y, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 v) const {
    const Transform& t = transform();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    // Maps 0..1 to -1..1 across the half extents: with size 5 on a 1080 by 1920 screen halfWidth
    // is 2.8125, so v.x = 0.75 lies 1.40625 units right of the centre.
    return t.position() + t.right() * ((v.x * 2.0f - 1.0f) * halfWidth) +
           t.up() * ((v.y * 2.0f - 1.0f) * halfHeight) + t.forward() * v.z;
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 w) const {
    const Transform& t = transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (w - t.position());
    // Keeps a zero size from dividing by zero below.
    const float halfHeight = std::max(orthographicSize, 1e-6f);
    const float halfWidth = halfHeight * aspect();
    return {local.x / halfWidth * 0.5f + 0.5f, local.y / halfHeight * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 w) const {
    return ViewportToScreenPoint(WorldToViewportPoint(w));
}

Ray Camera::ScreenPointToRay(glm::vec3 s) const {
    // The point's own z is ignored; the ray starts at the near plane's distance.
    return {ScreenToWorldPoint({s.x, s.y, nearClipPlane}), transform().forward()};
}

} // namespace engine
