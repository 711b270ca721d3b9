/*
 * Shares one click path among the menu buttons: the base listens to its button, plays the click
 * and asks the subclass which popup of the current UI to open. The subclasses differ only in the
 * popup they return.
 */
#include "ui/UIMenuButtons.h"

#include "engine/Reflection.h"
#include "engine/ui/Button.h"
#include "ui/SFX.h"
#include "ui/UI.h"
#include "ui/UIPopupManagers.h"
#include "ui/UIPopupSettings.h"
#include "ui/UIPopupShop.h"

void UIMenuButton::Reflect(engine::FieldList<UIMenuButton>& f) {
    f.Add("button", &UIMenuButton::button);
}

void UIMenuButton::Awake() {
    if (!button)
        button = GetComponent<engine::Button>();
}

void UIMenuButton::OnEnable() {
    // This subscribes to the button referred to now; a button assigned later is not heard until
    // the next enable.
    click_ = UIPopup::Listen(button, [this] { OnClick(); });
}

void UIMenuButton::OnDisable() {
    click_.Reset();
}

void UIMenuButton::OnClick() {
    SFX::PlayClick();
    UI* ui = UI::instance.get();
    // With no current UI, or an empty popup reference in it, the click sounds and nothing opens.
    if (UIPopup* popup = ui ? Popup(*ui) : nullptr)
        popup->Show(); // the open popup holds the map still
}

void UIWidgetButtonManagers::Reflect(engine::FieldList<UIWidgetButtonManagers>& f) {
    f.Inherit<UIMenuButton>();
}
UIPopup* UIWidgetButtonManagers::Popup(UI& ui) const {
    return ui.popupManagers.get();
}

void UIWidgetButtonSettings::Reflect(engine::FieldList<UIWidgetButtonSettings>& f) {
    f.Inherit<UIMenuButton>();
}
UIPopup* UIWidgetButtonSettings::Popup(UI& ui) const {
    return ui.popupSettings.get();
}

void UIWidgetButtonShop::Reflect(engine::FieldList<UIWidgetButtonShop>& f) {
    f.Inherit<UIMenuButton>();
}
UIPopup* UIWidgetButtonShop::Popup(UI& ui) const {
    return ui.popupShop.get();
}
