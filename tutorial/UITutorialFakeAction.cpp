/*
 * Runs a screen overlay whose single button stands in for what the player should press, either at
 * a fixed place or kept over a world object. Setup gives the action and the shadow, Follow and
 * SetCaption are optional, and Show then activates the object, places the button and aims the
 * hand. While active, Update keeps placing the button over its target; a click runs the action and
 * then Hide, which raises the closed event. Disabling clears the target and the caption and
 * restores the button, so these must be set anew for each showing.
 */
#include "tutorial/UITutorialFakeAction.h"

#include "camera/CameraFocuser.h"
#include "camera/MapTouchScrolling.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tutorial/UITutorialPointer.h"

#include <cmath>

namespace {
// The share of the screen's half-size a followed object may stray from the centre before the
// camera glides after it.
constexpr float kKeepInViewShare = 0.7f;
} // namespace

void UITutorialFakeAction::Reflect(engine::FieldList<UITutorialFakeAction>& f) {
    f.Add("imgShadow", &UITutorialFakeAction::imgShadow)
        .Add("colorTransparent", &UITutorialFakeAction::colorTransparent)
        .Add("colorShadow", &UITutorialFakeAction::colorShadow)
        .Add("fakeButton", &UITutorialFakeAction::fakeButton)
        .Add("pointer", &UITutorialFakeAction::pointer);
}

void UITutorialFakeAction::Reset() {
    colorTransparent = {0, 0, 0, 0};
    colorShadow = {0, 0, 0, 0.8f};
}

void UITutorialFakeAction::Awake() {
    RememberDefaults();
}

void UITutorialFakeAction::RememberDefaults() {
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
    // Activation comes first, so that if it wakes the overlay, the button's defaults are noted
    // before the button is moved. The hand is aimed last, at the button's final rectangle.
    sceneObject().SetActive(true);
    PlaceOverFollowed();
    UpdatePointer();
}

void UITutorialFakeAction::SetCaption(const std::string& text) {
    caption_ = text;
    if (shown())
        UpdatePointer();
}

void UITutorialFakeAction::Follow(engine::Transform* worldObject) {
    // Passing nullptr ends the following but leaves the button at its last place.
    followed_ = worldObject;
    if (worldObject && shown())
        PlaceOverFollowed();
}

void UITutorialFakeAction::Update() {
    PlaceOverFollowed();
}

void UITutorialFakeAction::PlaceOverFollowed() {
    engine::Transform* target = followed_.get();
    engine::Button* button = fakeButton.get();
    const engine::Camera* camera = engine::Camera::main(world());
    if (!target || !button || !camera)
        return;
    // The rectangle starts as the target's own point and grows with its colliders. A target
    // without colliders therefore leaves it empty, and the button keeps its default size.
    const glm::vec3 p = camera->WorldToScreenPoint(target->position());
    // Over the whole object as the screen shows it (its colliders), and never smaller than the
    // button's own size.
    glm::vec2 lo(p.x, p.y), hi(p.x, p.y);
    for (const engine::Collider* c : target->sceneObject().GetComponentsInChildren<engine::Collider>()) {
        const engine::Bounds b = c->bounds();
        for (const glm::vec3 corner :
             {b.min, b.max, glm::vec3(b.min.x, b.max.y, b.max.z), glm::vec3(b.max.x, b.max.y, b.min.z)}) {
            const glm::vec3 s = camera->WorldToScreenPoint(corner);
            lo = glm::min(lo, glm::vec2(s));
            hi = glm::max(hi, glm::vec2(s));
        }
    }
    // If the corners span 350 to 470 across and 280 to 380 up, the button is centred at (410,
    // 330). With a default size of 80 by 110 it becomes 120 by 110, since each side takes the
    // larger value on its own.
    const glm::vec2 centre = (lo + hi) * 0.5f;
    button->transform().SetPosition({centre.x, centre.y, 0.0f});
    if (auto* rect = button->GetComponent<engine::RectTransform>())
        rect->SetSize(glm::max(defaultButtonSize_, hi - lo));
    // A target walking off the screen takes the camera with it.
    CameraFocuser* focuser = CameraFocuser::instance.get();
    // The offset is 0 at the screen's centre and 1 at its edge; the floor of 1 avoids dividing by
    // zero on an empty screen. On a screen 1000 wide, a target at x 900 gives 400 / 500 = 0.8,
    // above the 0.7 limit, and the camera follows; at x 840 it gives 0.68 and the camera stays.
    // This runs every frame, so the inProcess test keeps it from restarting a move already under
    // way.
    const glm::vec2 half = glm::max(camera->screenSize * 0.5f, glm::vec2(1.0f));
    const glm::vec2 off = glm::abs(glm::vec2(p.x, p.y) - half) / half;
    if (focuser && !focuser->inProcess() && (off.x > kKeepInViewShare || off.y > kKeepInViewShare))
        focuser->FocusForced(target);
}

void UITutorialFakeAction::UpdatePointer() {
    UITutorialPointer* hand = pointer.get();
    engine::Button* button = fakeButton.get();
    if (!hand || !button)
        return;
    hand->Show();
    hand->Say(caption_);
    if (auto* rect = button->GetComponent<engine::RectTransform>())
        hand->PointAt(*rect);
}

void UITutorialFakeAction::Hide() {
    // Reads the object's own flag rather than shown(), so hiding counts as a close even under an
    // inactive parent. The event comes after switching off, so listeners find the overlay hidden.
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
        // The hold is taken under this overlay's pointer and released with the same one in
        // OnDisable, so the two calls must stay paired.
        map->HoldOff(this);
        map->Reset();
    }
}

void UITutorialFakeAction::OnDisable() {
    if (engine::Button* button = fakeButton.get())
        button->onClick.Unsubscribe(clickListener_);
    clickListener_ = 0;
    // What one showing set up is dropped here, but the action is not: it stays until the next
    // Setup replaces it.
    followed_.reset();
    caption_.clear();
    ResetFakeButton();
    if (MapTouchScrolling* map = MapTouchScrolling::instance.get())
        map->Release(this);
}

void UITutorialFakeAction::OnFakeButtonClick() {
    // A copy: the action may set up the overlay with its next action.
    if (auto action = fakeAction_)
        action();
    // Hiding follows the action, so a new action given by Setup survives, while a Show called
    // inside the action is undone here.
    Hide();
}
