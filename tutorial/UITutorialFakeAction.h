#pragma once
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <string>

namespace engine {
class Button;
class Image;
class Transform;
} // namespace engine
class UITutorialPointer;

// A full-screen overlay: a shadow (dark or transparent) and one button placed over what the
// player should touch. Pressing the button runs the action a step gave it, then hides the overlay.
class UITutorialFakeAction : public engine::Component {
public:
    engine::Event<> OnUITutorialClosedEvent;

    engine::Ref<engine::Image> imgShadow;
    engine::Color colorTransparent{0, 0, 0, 0};
    engine::Color colorShadow{0, 0, 0, 0.8f};
    engine::Ref<engine::Button> fakeButton;
    // The hand and caption that say what the fake button is for; optional.
    engine::Ref<UITutorialPointer> pointer;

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

    // What the next showing says beside its button; cleared when the overlay hides.
    void SetCaption(const std::string& text);
    // Keeps the fake button over a world object (at its default size) while the overlay shows,
    // and the camera on it when it walks towards the screen's edge; nullptr stops following.
    void Follow(engine::Transform* worldObject);
    engine::Transform* followed() const { return followed_.get(); }
    const std::string& caption() const { return caption_; }

    glm::vec3 defaultButtonPosition() const { return defaultButtonPosition_; }
    glm::vec2 defaultButtonSize() const { return defaultButtonSize_; }

    void Reset() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void PlaceOverFollowed();
    void UpdatePointer();
    void OnFakeButtonClick();
    // The overlay may first wake when a step shows it, after the step has already moved the
    // button, so whichever of waking and the first Setup comes first takes the defaults.
    void RememberDefaults();

    std::function<void()> fakeAction_;
    glm::vec3 defaultButtonPosition_{0.0f};
    glm::vec2 defaultButtonSize_{0.0f};
    engine::SubscriptionId clickListener_ = 0;
    bool defaultsTaken_ = false;
    engine::Ref<engine::Transform> followed_;
    std::string caption_;
};
