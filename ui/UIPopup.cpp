/*
 * Opens and closes popups by switching their scene object on and off; OnEnable and OnDisable then
 * wire the close buttons and hold or free the map. A subclass that overrides either must call the
 * base version, or its close buttons and the map hold stop working.
 */
#include "ui/UIPopup.h"

#include "camera/MapTouchScrolling.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "ui/SFX.h"

void UIPopup::Reflect(engine::FieldList<UIPopup>& f) {
    f.Add("buttonClose", &UIPopup::buttonClose).Add("buttonCloseAlt", &UIPopup::buttonCloseAlt);
}

engine::Subscription UIPopup::Listen(const engine::Ref<engine::Button>& button,
                                     std::function<void()> handler) {
    if (engine::Button* b = button.get())
        return b->onClick.SubscribeScoped(std::move(handler));
    // An empty subscription lets callers store and reset the result without checking the button
    // first.
    return {};
}

void UIPopup::HoldMapScrolling(const void* holder) {
    if (MapTouchScrolling* map = MapTouchScrolling::instance.get())
        map->HoldOff(holder);
}

void UIPopup::ReleaseMapScrolling(const void* holder) {
    if (MapTouchScrolling* map = MapTouchScrolling::instance.get())
        map->Release(holder);
}

void UIPopup::Show() {
    sceneObject().SetActive(true);
}

void UIPopup::Hide() {
    sceneObject().SetActive(false);
}

bool UIPopup::isShown() const {
    return sceneObject().activeInHierarchy();
}

void UIPopup::OnEnable() {
    close_ = Listen(buttonClose, [this] { OnClose(); });
    closeAlt_ = Listen(buttonCloseAlt, [this] { OnClose(); });
    // The popup's own address is the holder key, so OnDisable has to release with the same
    // pointer.
    HoldMapScrolling(this);
}

void UIPopup::OnDisable() {
    close_.Reset();
    closeAlt_.Reset();
    ReleaseMapScrolling(this);
    // The click that opened a popup over the map held the map too; the popup's closing ends it.
    ReleaseMapScrolling(MapTouchScrolling::ProductionHolder());
}

void UIPopup::OnClose() {
    SFX::PlayClick();
    Hide();
}
