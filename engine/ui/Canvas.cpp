#include "engine/ui/Canvas.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/EventSystem.h"

#include <utility>
#include <vector>

namespace engine {

void Canvas::Reflect(FieldList<Canvas>& f) {
    f.Add("worldSpace", &Canvas::worldSpace)
        .Add("sortOrder", &Canvas::sortOrder)
        .Add("size", &Canvas::size)
        .Add("pivot", &Canvas::pivot)
        .Add("cornerRadius", &Canvas::cornerRadius);
}

void Canvas::Reset() {
    worldSpace = false;
    sortOrder = 0;
    size = {1080.0f, 1920.0f};
    pivot = {0.5f, 0.5f};
    cornerRadius = 0.0f;
}

Rect Canvas::rect() const {
    const glm::vec2 p = worldSpace ? pivot : glm::vec2(0.0f);
    // A 200 by 100 world canvas with pivot 0.5 has its minimum at (-100, -50); a screen canvas has
    // it at (0, 0).
    return {-size * p, size};
}

void Canvas::FitScreen(glm::vec2 screenSize) {
    if (worldSpace || screenSize == size)
        return;
    // Positions are kept relative to the anchors: read them all under the old sizes first.
    std::vector<std::pair<RectTransform*, glm::vec2>> anchored;
    for (RectTransform* r : GetComponentsInChildren<RectTransform>(true))
        if (&r->sceneObject() != &sceneObject())
            anchored.emplace_back(r, r->anchoredPosition());
    size = screenSize;
    for (auto& [r, position] : anchored)
        r->SetAnchoredPosition(position);
}

void Canvas::OnEnable() {
    EventSystem::Of(world()).AddCanvas(*this);
    // What lies below is drawn by this canvas now (renderers keep whether they are under one).
    transform().TouchHierarchy();
}

void Canvas::OnDisable() {
    EventSystem::Of(world()).RemoveCanvas(*this);
    transform().TouchHierarchy();
}

void Canvas::OnDestroy() {
    transform().TouchHierarchy();
}

} // namespace engine
