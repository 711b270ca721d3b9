#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {
class Button;
} // namespace engine
class UI;
class UIPopup;

// A gameplay-screen button that opens one of the singleton's popups (which holds the map still
// while it is open).
class UIMenuButton : public engine::Component {
public:
    engine::Ref<engine::Button> button;

    void OnEnable() override;
    void OnDisable() override;
    // Takes the button on the same object when none is set.
    void Awake() override;
    static void Reflect(engine::FieldList<UIMenuButton>& f);

protected:
    virtual UIPopup* Popup(UI& ui) const = 0;

private:
    void OnClick();
    engine::Subscription click_;
};

class UIWidgetButtonManagers : public UIMenuButton {
public:
    static void Reflect(engine::FieldList<UIWidgetButtonManagers>& f);

protected:
    UIPopup* Popup(UI& ui) const override;
};

class UIWidgetButtonSettings : public UIMenuButton {
public:
    static void Reflect(engine::FieldList<UIWidgetButtonSettings>& f);

protected:
    UIPopup* Popup(UI& ui) const override;
};

class UIWidgetButtonShop : public UIMenuButton {
public:
    static void Reflect(engine::FieldList<UIWidgetButtonShop>& f);

protected:
    UIPopup* Popup(UI& ui) const override;
};
