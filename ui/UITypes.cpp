/*
 * Registers the interface's components with the engine's type registry and connects production
 * code to the popups. RegisterUITypes does both, ending with InstallUIHooks, which fills hooks
 * that take only a workshop or a loader. Each hook looks up UI::instance when it runs, so it can
 * be installed before a UI exists and does nothing while there is none. Hooks that open a popup
 * are held back while the tutorial covers the map; those that refresh one are not.
 */
#include "ui/UITypes.h"

#include "engine/Reflection.h"
#include "production/Loader.h"
#include "production/ProductionHooks.h"
#include "production/Workshop.h"
#include "ui/ButtonUpgrade.h"
#include "ui/Feedback.h"
#include "ui/IncomePopAnimation.h"
#include "ui/IncomeWidget.h"
#include "ui/OfflineProgress.h"
#include "ui/SFX.h"
#include "ui/TimedEffect.h"
#include "ui/UI.h"
#include "ui/UIButtonSaveTransfer.h"
#include "ui/UICurrencyCounters.h"
#include "ui/UIMenuButtons.h"
#include "ui/UIPopupBuild.h"
#include "ui/UIPopupManagers.h"
#include "ui/UIPopupSettings.h"
#include "ui/UIPopupShop.h"
#include "ui/UIPopupUpgrades.h"
#include "ui/UIPopupWelcomeBack.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UIToggleShortNumbers.h"
#include "ui/UIWidgetBuildPrice.h"
#include "ui/UIWidgetBuildProgress.h"
#include "ui/UIWidgetProgressBarUpgrade.h"
#include "ui/UIWidgetSiteCost.h"
#include "ui/UIWidgetUpgradeLine.h"

void RegisterUITypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterComponent<UIWidgetBuildPrice>("UIWidgetBuildPrice");
    registry.RegisterComponent<UIWidgetBuildProgress>("UIWidgetBuildProgress");
    registry.RegisterComponent<SFX>("SFX");
    registry.RegisterComponent<Feedback>("Feedback");
    registry.RegisterComponent<TimedEffect>("TimedEffect");
    registry.RegisterComponent<VolumeMusicUpdater>("VolumeMusicUpdater");
    registry.RegisterComponent<UI>("UI");
    registry.RegisterComponent<UIScreenGameplay>("UIScreenGameplay");
    // The odd capitals repeat the class name; a tidied string would register the type under a
    // different name.
    registry.RegisterComponent<UIWIdgetCryptoValue>("UIWIdgetCryptoValue");
    registry.RegisterComponent<UIWidgetSiliconValue>("UIWidgetSiliconValue");
    registry.RegisterComponent<IncomeWidget>("IncomeWidget");
    registry.RegisterComponent<IncomePopAnimation>("IncomePopAnimation");
    registry.RegisterComponent<UIPopupBuild>("UIPopupBuild");
    registry.RegisterComponent<UIPopupUpgrades>("UIPopupUpgrades");
    registry.RegisterComponent<UIWidgetUpgradeLine>("UIWidgetUpgradeLine");
    registry.RegisterComponent<UIWidgetProgressBarUpgrade>("UIWidgetProgressBarUpgrade");
    registry.RegisterComponent<ButtonUpgrade>("ButtonUpgrade");
    registry.RegisterComponent<UIPopupManagers>("UIPopupManagers");
    registry.RegisterComponent<UIWidgetManager>("UIWidgetManager");
    registry.RegisterComponent<UIWidgetUpgradeManager>("UIWidgetUpgradeManager");
    registry.RegisterComponent<UIPopupSettings>("UIPopupSettings");
    registry.RegisterComponent<UIButtonSaveTransfer>("UIButtonSaveTransfer");
    registry.RegisterComponent<UIToggleShortNumbers>("UIToggleShortNumbers");
    registry.RegisterComponent<UIWidgetSiteCost>("UIWidgetSiteCost");
    registry.RegisterComponent<UIPopupShop>("UIPopupShop");
    registry.RegisterComponent<UIPopupWelcomeBack>("UIPopupWelcomeBack");
    registry.RegisterComponent<OfflineProgress>("OfflineProgress");
    // Only the concrete menu buttons are registered: their base UIMenuButton has a pure virtual
    // Popup and cannot be created.
    registry.RegisterComponent<UIWidgetButtonManagers>("UIWidgetButtonManagers");
    registry.RegisterComponent<UIWidgetButtonSettings>("UIWidgetButtonSettings");
    registry.RegisterComponent<UIWidgetButtonShop>("UIWidgetButtonShop");
    InstallUIHooks();
}

namespace {
// Gives null both when no UI is live and when its popupUpgrades is unset, so callers need a single
// test.
UIPopupUpgrades* UpgradesPopup() {
    UI* ui = UI::instance.get();
    return ui ? ui->popupUpgrades.get() : nullptr;
}
} // namespace

void InstallUIHooks() {
    ProductionHooks::openWorkshopUpgradePopup = [](Workshop& workshop) {
        // Checked before the popup is touched, so a click under an overlay leaves the popup's
        // object and contents as they were.
        if (UI::TutorialCovers())
            return;
        // The workshop goes in as a plain component pointer; Show finds the matching setup again
        // by casting it.
        if (UIPopupUpgrades* popup = UpgradesPopup())
            popup->Show(&workshop);
    };
    ProductionHooks::openLoaderUpgradePopup = [](Loader& loader) {
        if (UI::TutorialCovers())
            return;
        if (UIPopupUpgrades* popup = UpgradesPopup())
            popup->Show(&loader);
    };
    ProductionHooks::openBuildPopup = [](Workshop& workshop) {
        if (UI::TutorialCovers())
            return;
        // UpgradesPopup serves the other popup only, so the two null checks are spelled out here.
        UI* ui = UI::instance.get();
        if (UIPopupBuild* popup = ui ? ui->popupBuild.get() : nullptr)
            popup->Show(&workshop);
    };
    // No tutorial check here: a refresh opens nothing, and a level gained under an overlay must
    // still reach the texts. UpdateVisual itself ignores a workshop other than the one the popup
    // was last set up for.
    ProductionHooks::refreshWorkshopUpgradePopup = [](Workshop& workshop) {
        if (UIPopupUpgrades* popup = UpgradesPopup())
            popup->UpdateVisual(workshop);
    };
    ProductionHooks::refreshLoaderUpgradePopup = [](Loader& loader) {
        if (UIPopupUpgrades* popup = UpgradesPopup())
            popup->UpdateVisual(loader);
    };
}
