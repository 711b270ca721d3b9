/*
 * Runs the overlay through which a step puts its own action behind a press. Setup stores the
 * action and picks the shadow, Show activates the object, and OnEnable then listens to the button
 * and holds off map scrolling. A press runs the action and hides the overlay; OnDisable ends the
 * listening, puts the button back and releases the map. A step that moves the button on an overlay
 * that has not woken yet must call Setup first, or the moved place is taken as the default.
 */
#include "tutorial/UITutorialFakeAction.h"

#include "camera/MapTouchScrolling.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void UITutorialFakeAction::Reflect(engine::FieldList<UITutorialFakeAction>& f) {
    f.Add("imgShadow", &UITutorialFakeAction::imgShadow)
        .Add("colorTransparent", &UITutorialFakeAction::colorTransparent)
        .Add("colorShadow", &UITutorialFakeAction::colorShadow)
        .Add("fakeButton", &UITutorialFakeAction::fakeButton);
}

void UITutorialFakeAction::Reset() {
    // The same values as the member initialisers in the header; change both together.
    colorTransparent = {0, 0, 0, 0};
    colorShadow = {0, 0, 0, 0.8f};
}

void UITutorialFakeAction::Awake() {
    RememberDefaults();
}

void UITutorialFakeAction::RememberDefaults() {
    // Only the first call records anything, since a later one could pick up a place that a step
    // gave the button.
    if (defaultsTaken_)
        return;
    defaultsTaken_ = true;
    if (engine::Button* button = fakeButton.get()) {
        defaultButtonPosition_ = button->transform().position();
        if (auto* rect = button->GetComponent<engine::RectTransform>())
            defaultButtonSize_ = rect->size();
    }
}

void UITutorialFakeAction::Setup(std::function<void()> action, bool shadowEnabled) {
    RememberDefaults();
    fakeAction_ = std::move(action);
    if (shadowEnabled)
        TurnOnShadow();
    else
        TurnOffShadow();
}

void UITutorialFakeAction::Show() {
    sceneObject().SetActive(true);
}

void UITutorialFakeAction::Hide() {
    // Reads the object's own switch, not shown(), so an overlay under an inactive parent still
    // counts as open and raises its event.
    const bool wasShown = sceneObject().activeSelf();
    sceneObject().SetActive(false);
    if (wasShown)
        OnUITutorialClosedEvent.Raise();
}

bool UITutorialFakeAction::shown() const {
    return sceneObject().activeInHierarchy();
}

void UITutorialFakeAction::TurnOnShadow() {
    if (engine::Image* shadow = imgShadow.get())
        shadow->color = colorShadow;
    engine::Log("Shadow");
}

void UITutorialFakeAction::TurnOffShadow() {
    if (engine::Image* shadow = imgShadow.get())
        shadow->color = colorTransparent;
    engine::Log("Transparent");
}

void UITutorialFakeAction::ResetFakeButton() {
    engine::Button* button = fakeButton.get();
    if (!button)
        return;
    button->transform().SetPosition(defaultButtonPosition_);
    if (auto* rect = button->GetComponent<engine::RectTransform>())
        rect->SetSize(defaultButtonSize_);
}

void UITutorialFakeAction::OnEnable() {
    if (engine::Button* button = fakeButton.get())
        clickListener_ = button->onClick.Subscribe([this] { OnFakeButtonClick(); });
    if (MapTouchScrolling* map = MapTouchScrolling::instance.get()) {
        // The overlay identifies itself as the holder, and OnDisable has to release with the same
        // pointer.
        map->HoldOff(this);
        map->Reset();
    }
}

void UITutorialFakeAction::OnDisable() {
    if (engine::Button* button = fakeButton.get())
        button->onClick.Unsubscribe(clickListener_);
    clickListener_ = 0;
    // Runs at each disable, so a step's placement of the button lasts for one showing and must be
    // set again for the next.
    ResetFakeButton();
    if (MapTouchScrolling* map = MapTouchScrolling::instance.get())
        map->Release(this);
}

void UITutorialFakeAction::OnFakeButtonClick() {
    // A copy: the action may set up the overlay with its next action.
    if (auto action = fakeAction_)
        action();
    // Reached without an action too, so a press closes the overlay even when Setup was given an
    // empty function.
    Hide();
}
