/*
 * Links the manager entries to the upgrade panel through a static event: an entry's button raises
 * it with the entry itself, and the managers popup, while enabled, answers by showing the panel.
 * The entries therefore need no reference to the popup.
 */
#include "ui/UIPopupManagers.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "ui/SFX.h"

void UIWidgetUpgradeManager::Reflect(engine::FieldList<UIWidgetUpgradeManager>& f) {
    f.Add("closeButton", &UIWidgetUpgradeManager::closeButton);
}

// Activating the object also arms the close button through OnEnable, and hiding it drops that
// subscription through OnDisable.
void UIWidgetUpgradeManager::Show() {
    sceneObject().SetActive(true);
}

void UIWidgetUpgradeManager::Hide() {
    sceneObject().SetActive(false);
}

void UIWidgetUpgradeManager::OnEnable() {
    close_ = UIPopup::Listen(closeButton, [this] {
        SFX::PlayClick();
        Hide();
    });
}

void UIWidgetUpgradeManager::OnDisable() {
    close_.Reset();
}

void UIPopupManagers::Reflect(engine::FieldList<UIPopupManagers>& f) {
    f.Inherit<UIPopup>().Add("upgradeWidget", &UIPopupManagers::upgradeWidget);
}

void UIPopupManagers::OnEnable() {
    UIPopup::OnEnable();
    // The entry passed along is not used: the panel opens the same way whichever entry was
    // clicked.
    entryClicked_ = UIWidgetManager::OnUpgradeButtonClickedEvent.SubscribeScoped([this](UIWidgetManager&) {
        if (UIWidgetUpgradeManager* panel = upgradeWidget.get())
            panel->Show();
    });
}

void UIPopupManagers::OnDisable() {
    entryClicked_.Reset();
    UIPopup::OnDisable();
}

void UIWidgetManager::Reflect(engine::FieldList<UIWidgetManager>& f) {
    f.Add("buttonUpgrade", &UIWidgetManager::buttonUpgrade);
}

void UIWidgetManager::OnEnable() {
    click_ = UIPopup::Listen(buttonUpgrade, [this] {
        SFX::PlayClick();
        OnUpgradeButtonClickedEvent.Raise(*this);
    });
}

void UIWidgetManager::OnDisable() {
    click_.Reset();
}
