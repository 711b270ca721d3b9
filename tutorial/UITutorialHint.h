#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>

namespace engine {
class Button;
class RectTransform;
class Text;
} // namespace engine

// A panel with a text and a close button. While it is shown the map does not scroll. Closing it
// raises OnHintClosedEvent once, with the panel already hidden.
class UITutorialHint : public engine::Component {
public:
    engine::Event<> OnHintClosedEvent;

    engine::Ref<engine::Text> hintText;
    engine::Ref<engine::Button> closeButton;
    // The panel holding the text; on a screen wider than tall it moves to the right-hand side,
    // clear of the middle where the camera puts what the hint speaks of. Optional.
    engine::Ref<engine::RectTransform> panel;

    static void Reflect(engine::FieldList<UITutorialHint>& f);

    void Setup(const std::string& text);
    void Show();
    // Hides the panel; the closed event follows only when it was shown, so one close is one event.
    void Hide();
    bool shown() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::optional<glm::vec2> portraitPlace_;
    engine::SubscriptionId closeListener_ = 0;
};
