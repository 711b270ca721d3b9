#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/ui/RectTransform.h"

#include <optional>
#include <string>

namespace engine {
class Text;
class Transform;
} // namespace engine

// A pointing hand and a caption panel that show the player what to touch and why. The hand sits
// beside its target (a control, a world object or a place on the screen), and the panel takes the
// half of the screen away from both, so neither ever covers what it points at. Neither takes
// touches: the player's touch goes to whatever lies under them.
class UITutorialPointer : public engine::Component {
public:
    engine::Ref<engine::RectTransform> hand;
    engine::Ref<engine::Text> handArrow; // "▼" above the target, "▲" below it
    engine::Ref<engine::RectTransform> panel;
    engine::Ref<engine::Text> caption;
    // Pixels kept free between the target, the hand and the screen's edges.
    float gap = 24.0f;
    // Bands at the top and bottom of the screen that the panel leaves to the gameplay widgets.
    float reservedTop = 200.0f;
    float reservedBottom = 200.0f;
    // The size of a world object's target on the screen, in pixels.
    glm::vec2 worldTargetSize{200.0f, 200.0f};

    static void Reflect(engine::FieldList<UITutorialPointer>& f);

    // The caption; empty hides the panel.
    void Say(const std::string& text);
    // Points at a control, following it as it moves.
    void PointAt(engine::RectTransform& control);
    // Points at a world object through the main camera, following it as it moves.
    void PointAt(engine::Transform& worldObject);
    void PointAtScreen(const engine::Rect& screenRect);
    void Show();
    void Hide();
    bool shown() const;

    // Where the target is on the screen now; nothing when it is gone or off the camera.
    std::optional<engine::Rect> targetRect() const;

    void Update() override;
    void OnDisable() override;

private:
    void Layout();
    glm::vec2 screenSize() const;

    engine::Ref<engine::RectTransform> control_;
    engine::Ref<engine::Transform> worldObject_;
    std::optional<engine::Rect> screenRect_;
    float bob_ = 0.0f;
};
