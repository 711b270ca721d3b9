/*
 * Keeps a hand and a caption panel placed around one target on the screen. The two PointAt
 * overloads and PointAtScreen each store one kind of target and drop the other two; targetRect
 * turns the stored one into a screen rectangle, and Layout works out both positions from it.
 * Layout runs after each change and again on every Update, so moving targets are followed. It does
 * nothing while the object is inactive, so a target set before Show is placed by Show, whereas
 * disabling the object forgets the target. Screen y grows upwards throughout.
 */
#include "tutorial/UITutorialPointer.h"

#include "engine/Camera.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace {
// How far the hand bobs towards its target and back, in pixels, and how fast (radians a second).
constexpr float kBobPixels = 14.0f;
constexpr float kBobSpeed = 6.0f;

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

engine::Rect Around(glm::vec2 centre, glm::vec2 size) {
    return {centre - size * 0.5f, size};
}
} // namespace

void UITutorialPointer::Reflect(engine::FieldList<UITutorialPointer>& f) {
    f.Add("hand", &UITutorialPointer::hand)
        .Add("handArrow", &UITutorialPointer::handArrow)
        .Add("panel", &UITutorialPointer::panel)
        .Add("caption", &UITutorialPointer::caption)
        .Add("gap", &UITutorialPointer::gap)
        .Add("reservedTop", &UITutorialPointer::reservedTop)
        .Add("reservedBottom", &UITutorialPointer::reservedBottom)
        .Add("worldTargetSize", &UITutorialPointer::worldTargetSize);
}

// The panel is switched on before Layout, which skips an inactive panel and would leave it at its
// old place.
void UITutorialPointer::Say(const std::string& text) {
    if (engine::Text* t = caption.get())
        t->text = text;
    if (engine::RectTransform* p = panel.get())
        p->sceneObject().SetActive(!text.empty());
    Layout();
}

// The other targets must be cleared: targetRect takes a control first, then a world object, then
// the fixed rectangle, so a stale control would win over a newer target.
void UITutorialPointer::PointAt(engine::RectTransform& control) {
    control_ = &control;
    worldObject_.reset();
    screenRect_.reset();
    Layout();
}

void UITutorialPointer::PointAt(engine::Transform& worldObject) {
    worldObject_ = &worldObject;
    control_.reset();
    screenRect_.reset();
    Layout();
}

void UITutorialPointer::PointAtScreen(const engine::Rect& screenRect) {
    screenRect_ = screenRect;
    control_.reset();
    worldObject_.reset();
    Layout();
}

void UITutorialPointer::Show() {
    // Activation comes first because Layout returns at once on an inactive object.
    sceneObject().SetActive(true);
    Layout();
}

void UITutorialPointer::Hide() {
    sceneObject().SetActive(false);
}

bool UITutorialPointer::shown() const {
    return sceneObject().activeInHierarchy();
}

void UITutorialPointer::OnDisable() {
    control_.reset();
    worldObject_.reset();
    screenRect_.reset();
}

glm::vec2 UITutorialPointer::screenSize() const {
    if (const auto* rect = GetComponent<engine::RectTransform>())
        if (const engine::Canvas* canvas = rect->canvas())
            return canvas->size;
    if (const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>())
        return canvas->size;
    return {1080.0f, 1920.0f};
}

// When a followed control or object is gone, its reference yields null and the search falls
// through to screenRect_, which the PointAt overloads emptied, so the result is empty.
std::optional<engine::Rect> UITutorialPointer::targetRect() const {
    if (const engine::RectTransform* control = control_.get())
        return control->screenRect();
    if (const engine::Transform* object = worldObject_.get()) {
        const engine::Camera* camera = engine::Camera::main(world());
        if (!camera)
            return std::nullopt;
        const glm::vec3 p = camera->WorldToScreenPoint(object->position());
        return Around({p.x, p.y}, worldTargetSize);
    }
    return screenRect_;
}

void UITutorialPointer::Update() {
    // Unscaled time keeps the hand moving when game time is slowed or stopped. Wrapping at a full
    // turn keeps the phase small without a jump in the sine; at 6 radians a second one bob takes
    // about 1.05 s.
    bob_ = std::fmod(bob_ + time().unscaledDeltaTime * kBobSpeed, 6.2831853f);
    Layout();
}

void UITutorialPointer::Layout() {
    if (!sceneObject().activeInHierarchy())
        return;
    const glm::vec2 screen = screenSize();
    const std::optional<engine::Rect> target = targetRect();
    engine::RectTransform* h = hand.get();
    // A target off the screen has nothing to point at (the camera or the guide brings it back).
    const bool visible = target && target->max().x > 0.0f && target->max().y > 0.0f &&
                         target->min.x < screen.x && target->min.y < screen.y;
    if (h)
        h->sceneObject().SetActive(visible);
    engine::Rect covered{}; // the target and the hand, which the panel keeps clear of
    bool haveCovered = false;
    if (visible && h) {
        const glm::vec2 size = h->size();
        // Runs from 0 to 14 pixels and is added away from the target, so the hand never comes
        // closer than gap.
        const float bob = kBobPixels * 0.5f * (1.0f + std::sin(bob_));
        float x = 0.0f, y = 0.0f;
        const char* arrowText = "";
        if (control_.alive()) {
            // Beside a control, whose own words lie above and below it in a popup.
            const bool right = target->max().x + gap + size.x + kBobPixels <= screen.x;
            // With a 1080 wide screen, gap 24 and a hand 100 wide, a control ending at x 900 needs
            // 900 + 24 + 100 + 14 = 1038, so the hand goes right, centred at 974 plus the bob. One
            // ending at 950 would need 1088, so the hand goes left.
            x = right ? target->max().x + gap + size.x * 0.5f + bob
                      : target->min.x - gap - size.x * 0.5f - bob;
            y = target->center().y;
            arrowText = right ? "\xE2\x97\x80" : "\xE2\x96\xB6"; // left- or right-pointing
        } else {
            // Above the target when there is room below the top band, else below it.
            const bool above = target->max().y + gap + size.y + kBobPixels <= screen.y - reservedTop * 0.5f;
            // Keeps the whole hand a gap inside both side edges, even for a target at the border.
            // The clamp needs a screen at least as wide as the hand plus two gaps.
            x = std::clamp(target->center().x, gap + size.x * 0.5f, screen.x - gap - size.x * 0.5f);
            y = above ? target->max().y + gap + size.y * 0.5f + bob
                      : target->min.y - gap - size.y * 0.5f - bob;
            arrowText = above ? "\xE2\x96\xBC" : "\xE2\x96\xB2"; // down- or up-pointing
        }
        h->transform().SetPosition({x, y, 0.0f});
        if (engine::Text* arrow = handArrow.get())
            arrow->text = arrowText;
        const engine::Rect handRect = Around({x, y}, size);
        // The smallest rectangle around target and hand, so the panel avoids both with one test.
        const glm::vec2 lo = glm::min(target->min, handRect.min);
        const glm::vec2 hi = glm::max(target->max(), handRect.max());
        covered = {lo, hi - lo};
        haveCovered = true;
    } else if (target) {
        covered = *target;
        haveCovered = true;
    }
    engine::RectTransform* p = panel.get();
    if (!p || !p->sceneObject().activeSelf())
        return;
    // The panel's width follows a narrow screen; its height stays as the scene made it.
    glm::vec2 size = p->size();
    // On a 1080 wide screen with gap 24 the panel may be 1032 wide; the floor of 1 keeps the width
    // positive on a tiny screen.
    const float widest = std::max(screen.x - 2.0f * gap, 1.0f);
    if (size.x > widest) {
        size.x = widest;
        p->SetSize(size);
    }
    const float topY = screen.y - reservedTop - size.y * 0.5f;
    const float bottomY = reservedBottom + size.y * 0.5f;
    // On a screen too short for the reserved band, the panel gives up the band rather than cross
    // the bottom edge; centreBottom does the same at the top edge.
    const glm::vec2 centreTop{screen.x * 0.5f, std::max(topY, size.y * 0.5f)};
    const glm::vec2 centreBottom{screen.x * 0.5f, std::min(bottomY, screen.y - size.y * 0.5f)};
    // The half away from the target first; the other one when the first would cover it.
    const bool targetLow = haveCovered && covered.center().y < screen.y * 0.5f;
    // With no target the panel goes to the bottom.
    glm::vec2 first = targetLow ? centreTop : centreBottom;
    const glm::vec2 second = targetLow ? centreBottom : centreTop;
    // Swaps only when the other half is free; if both would overlap, the half away from the target
    // stays.
    if (haveCovered && Overlap(Around(first, size), covered) && !Overlap(Around(second, size), covered))
        first = second;
    p->transform().SetPosition({first.x, first.y, 0.0f});
}
