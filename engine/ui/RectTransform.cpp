/*
 * Works out an element's rectangle from its parent's, recursing upward until a Canvas supplies the
 * size. No rectangle is cached, so an ancestor's new size shows in the next call. The transform
 * holds only a local position, so whoever resizes a parent must read anchoredPosition before and
 * set it again after.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <limits>

namespace engine {

void RectTransform::Reflect(FieldList<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin)
        .Add("anchorMax", &RectTransform::anchorMax)
        .Add("pivot", &RectTransform::pivot)
        .Add("sizeDelta", &RectTransform::sizeDelta);
}

void RectTransform::Reset() {
    anchorMin = anchorMax = pivot = {0.5f, 0.5f};
    sizeDelta = {100.0f, 100.0f};
}

Rect RectTransform::parentRect() const {
    const Transform* parent = transform().parent();
    if (!parent)
        return {};
    const SceneObject& p = parent->sceneObject();
    // A RectTransform wins over a Canvas on the same object, and its rect() continues the
    // recursion.
    if (const auto* r = p.GetComponent<RectTransform>())
        return r->rect();
    if (const auto* c = p.GetComponent<Canvas>())
        return c->rect();
    return {};
}

glm::vec2 RectTransform::anchorReference(const Rect& parent) const {
    const glm::vec2 lo = parent.min + anchorMin * parent.size;
    const glm::vec2 hi = parent.min + anchorMax * parent.size;
    // With a parent spanning 0 to 1000, anchors 0.2 and 0.6 and pivot 0.5, lo is 200, hi 600 and
    // the result 400.
    return lo + (hi - lo) * pivot;
}

Rect RectTransform::rect() const {
    const Rect parent = parentRect();
    const glm::vec2 span = (anchorMax - anchorMin) * parent.size;
    // With those anchors the span is 400, so a sizeDelta of -100 gives a size of 300.
    const glm::vec2 size = span + sizeDelta;
    return {-size * pivot, size};
}

void RectTransform::SetSize(glm::vec2 size) {
    const Rect parent = parentRect();
    // Inverse of rect(): asking for 300 over a span of 400 stores -100.
    sizeDelta = size - (anchorMax - anchorMin) * parent.size;
}

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3 local = transform().localPosition();
    return glm::vec2(local) - anchorReference(parentRect());
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    const glm::vec2 xy = anchorReference(parentRect()) + position;
    const glm::vec3 local = transform().localPosition();
    // Layout is flat, so the local z is carried over unchanged.
    transform().SetLocalPosition({xy.x, xy.y, local.z});
}

std::array<glm::vec3, 4> RectTransform::worldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.min.x, r.min.y, 0.0f}), t.TransformPoint({r.min.x, r.max().y, 0.0f}),
            t.TransformPoint({r.max().x, r.max().y, 0.0f}), t.TransformPoint({r.max().x, r.min.y, 0.0f})};
}

namespace {
template <class F> Rect Bounds(const std::array<glm::vec3, 4>& corners, F&& project) {
    // Inverted extremes make the first corner replace both bounds.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& c : corners) {
        const glm::vec2 p = project(c);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}
} // namespace

Rect RectTransform::worldRect() const {
    return Bounds(worldCorners(), [](glm::vec3 c) { return glm::vec2(c); });
}

Rect RectTransform::screenRect() const {
    const Canvas* c = canvas();
    if (!c)
        return {};
    const auto corners = worldCorners();
    if (!c->worldSpace) {
        // A screen canvas's local space is screen pixels, so undoing its transform is enough and
        // no view is needed.
        const Transform& canvasTransform = c->transform();
        return Bounds(corners,
                      [&](glm::vec3 w) { return glm::vec2(canvasTransform.InverseTransformPoint(w)); });
    }
    const View& view = EventSystem::Of(world()).view();
    return Bounds(corners, [&](glm::vec3 w) { return glm::vec2(view.WorldToScreen(w)); });
}

Canvas* RectTransform::canvas() const {
    return sceneObject().GetComponentInParent<Canvas>();
}

} // namespace engine
