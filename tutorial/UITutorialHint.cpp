/*
 * Drives a text panel with a close button by switching its scene object on and off. Setup writes
 * the words, Show enables the object, and the button or a direct Hide disables it and raises the
 * closed event that waiting steps listen to. While enabled it holds off map scrolling and places
 * the panel each frame to suit the screen's shape.
 */
#include "tutorial/UITutorialHint.h"

#include "camera/MapTouchScrolling.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void UITutorialHint::Reflect(engine::FieldList<UITutorialHint>& f) {
    f.Add("hintText", &UITutorialHint::hintText)
        .Add("closeButton", &UITutorialHint::closeButton)
        .Add("panel", &UITutorialHint::panel);
}

void UITutorialHint::Update() {
    engine::RectTransform* p = panel.get();
    const engine::Canvas* canvas = p ? p->canvas() : nullptr;
    if (!canvas)
        return;
    // Recorded once, before the code below first moves the panel, so that a return to portrait can
    // restore it.
    if (!portraitPlace_)
        portraitPlace_ = p->anchoredPosition();
    const glm::vec2 screen = canvas->size;
    // A square screen counts as portrait.
    if (screen.x <= screen.y) {
        p->SetAnchoredPosition(*portraitPlace_);
        return;
    }
    constexpr float kMargin = 24.0f;
    const glm::vec2 size = p->size();
    // On a 1920 by 1080 canvas, a panel 600 wide goes to x 1920 - 24 - 300 = 1596 and y 540: by
    // the right edge, halfway up.
    p->transform().SetPosition({screen.x - kMargin - size.x * 0.5f, screen.y * 0.5f, 0.0f});
}

void UITutorialHint::Setup(const std::string& text) {
    if (engine::Text* field = hintText.get())
        field->text = text;
}

void UITutorialHint::Show() {
    sceneObject().SetActive(true);
}

void UITutorialHint::Hide() {
    const bool wasShown = sceneObject().activeSelf();
    sceneObject().SetActive(false);
    if (wasShown)
        OnHintClosedEvent.Raise();
}

bool UITutorialHint::shown() const {
    return sceneObject().activeInHierarchy();
}

void UITutorialHint::OnEnable() {
    if (engine::Button* button = closeButton.get())
        closeListener_ = button->onClick.Subscribe([this] { Hide(); });
    if (MapTouchScrolling* map = MapTouchScrolling::instance.get()) {
        map->HoldOff(this);
        map->Reset();
    }
}

void UITutorialHint::OnDisable() {
    if (engine::Button* button = closeButton.get())
        button->onClick.Unsubscribe(closeListener_);
    closeListener_ = 0;
    if (MapTouchScrolling* map = MapTouchScrolling::instance.get())
        map->Release(this);
}
