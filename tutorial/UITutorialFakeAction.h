#pragma once
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>

namespace engine {
class Button;
class Image;
} // namespace engine

// A full-screen overlay: a shadow (dark or transparent) and one button placed over what the
// player should touch. Pressing the button runs the action a step gave it, then hides the overlay.
class UITutorialFakeAction : public engine::Component {
public:
    engine::Event<> OnUITutorialClosedEvent;

    engine::Ref<engine::Image> imgShadow;
    engine::Color colorTransparent{0, 0, 0, 0};
    engine::Color colorShadow{0, 0, 0, 0.8f};
    engine::Ref<engine::Button> fakeButton;

    static void Reflect(engine::FieldList<UITutorialFakeAction>& f);

    void Setup(std::function<void()> action, bool shadowEnabled = true);
    void Show();
    // Hides the overlay; the closed event follows only when it was shown, so an action that hides
    // the overlay itself does not make its press close it twice.
    void Hide();
    bool shown() const;
    void TurnOnShadow();
    void TurnOffShadow();
    // Puts the fake button back where and as large as it was when the overlay was created.
    void ResetFakeButton();

    glm::vec3 defaultButtonPosition() const { return defaultButtonPosition_; }
    glm::vec2 defaultButtonSize() const { return defaultButtonSize_; }

    void Reset() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnFakeButtonClick();
    // The overlay may first wake when a step shows it, after the step has already moved the
    // button, so whichever of waking and the first Setup comes first takes the defaults.
    void RememberDefaults();

    std::function<void()> fakeAction_;
    glm::vec3 defaultButtonPosition_{0.0f};
    glm::vec2 defaultButtonSize_{0.0f};
    engine::SubscriptionId clickListener_ = 0;
    bool defaultsTaken_ = false;
};
