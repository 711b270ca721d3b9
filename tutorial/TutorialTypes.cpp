/*
 * Connects the tutorial to the engine's type registry and to the game's interface.
 * InstallTutorialInterface fills the function slots of TutorialInterface, through which steps
 * reach panels and popups, and gives UI one check in the other direction. The lambdas look the
 * interface up at each call instead of holding it, so they follow the singleton if it appears
 * later or changes. The build calls share one piece of state: without a build popup, the chosen
 * workshop is remembered between showing and confirming.
 */
#include "tutorial/TutorialTypes.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "production/Loader.h"
#include "production/Workshop.h"
#include "tutorial/TutorialGuide.h"
#include "tutorial/TutorialHandlerPart2.h"
#include "tutorial/TutorialHighlightDrawOrder.h"
#include "tutorial/TutorialHighlighterWolrd.h"
#include "tutorial/TutorialInterface.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/TutorialStepInfo.h"
#include "tutorial/UITutorialFakeAction.h"
#include "tutorial/UITutorialHint.h"
#include "tutorial/UITutorialPointer.h"
#include "ui/UI.h"
#include "ui/UIPopupBuild.h"
#include "ui/UIPopupManagers.h"
#include "ui/UIPopupSettings.h"
#include "ui/UIPopupShop.h"
#include "ui/UIPopupUpgrades.h"

#include <string>

namespace {
UI* Interface() {
    return UI::instance.get();
}

// A scene without the interface singleton's tutorial fields still has its panels by name.
template <class T> T* PanelByName(const char* name) {
    engine::World* world = engine::World::current();
    if (!world)
        return nullptr;
    // The hint and the paper are both handed out as UITutorialHint, so the type alone cannot tell
    // them apart and the object's name decides.
    for (T* panel : world->FindObjectsOfType<T>(true))
        if (panel->sceneObject().name() == name)
            return panel;
    return nullptr;
}

// The member pointer names the field to try first, and its type also fixes T for the search by
// name. The search runs when there is no interface or when the field's panel is not alive.
template <class T> T* Panel(engine::Ref<T> UI::*field, const char* name) {
    if (UI* ui = Interface(); ui && (ui->*field).alive())
        return (ui->*field).get();
    return PanelByName<T>(name);
}

// Without a build popup in the scene, the confirming press builds what the first press chose.
engine::Ref<Workshop> chosenWithoutPopup;

UIPopupBuild* BuildPopup() {
    UI* ui = Interface();
    return ui ? ui->popupBuild.get() : nullptr;
}
} // namespace

void RegisterTutorialTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterAsset<TutorialStepInfo>("TutorialStepInfo");
    registry.RegisterComponent<UITutorialHint>("UITutorialHint");
    registry.RegisterComponent<UITutorialFakeAction>("UITutorialFakeAction");
    registry.RegisterComponent<UITutorialPointer>("UITutorialPointer");
    registry.RegisterComponent<TutorialGuide>("TutorialGuide");
    registry.RegisterComponent<TutorialHighlightDrawOrder>("TutorialHighlightDrawOrder");
    registry.RegisterComponent<TutorialHighlighterWolrd>("TutorialHighlighterWolrd");
    registry.RegisterComponent<TutorialPipeline>("TutorialPipeline");
    registry.RegisterComponent<TutorialHandlerPart2>("TutorialHandlerPart2");
    InstallTutorialInterface();
}

void InstallTutorialInterface() {
    TutorialInterface::hint = [] { return Panel(&UI::tutorialHint, "TutorialHint"); };
    TutorialInterface::paper = [] { return Panel(&UI::tutorialPaper, "TutorialPaper"); };
    TutorialInterface::fakeAction = [] { return Panel(&UI::tutorialFakeAction, "TutorialFakeAction"); };
    // This is the first of two presses: it opens the popup on the workshop, or remembers the
    // workshop for confirmBuild.
    TutorialInterface::showBuildPopup = [](Workshop& workshop) {
        if (UIPopupBuild* popup = BuildPopup())
            popup->Show(&workshop);
        else
            chosenWithoutPopup = &workshop;
    };
    // Returns null when the popup, its button or the button's rectangle is missing, so a caller
    // must be ready to have nothing to point at.
    TutorialInterface::buildButton = []() -> engine::RectTransform* {
        UIPopupBuild* popup = BuildPopup();
        engine::Button* button = popup ? popup->buttonBuild.get() : nullptr;
        return button ? button->GetComponent<engine::RectTransform>() : nullptr;
    };
    TutorialInterface::confirmBuild = [] {
        if (UIPopupBuild* popup = BuildPopup())
            popup->OnWorkShopBuild();
        else if (Workshop* workshop = chosenWithoutPopup.get())
            workshop->StartBuilding();
        // Cleared on both paths, so a choice made without the popup is used at most once and does
        // not carry over to a later confirmation.
        chosenWithoutPopup.reset();
    };
    TutorialInterface::popupOpen = [] {
        UI* ui = Interface();
        // Without an interface no popup counts as open, so a step waiting in WhenNoPopup goes
        // ahead at once.
        if (!ui)
            return false;
        const auto open = [](const auto& ref) { return ref.alive() && ref->isShown(); };
        return open(ui->popupBuild) || open(ui->popupUpgrades) || open(ui->popupSettings) ||
               open(ui->popupManagers) || open(ui->popupShop);
    };
    // While an overlay or a hint is up, a touch that reached the map opens no popup under it.
    UI::tutorialCovers = [] {
        // The panels are fetched through TutorialInterface, so those found only by name count as
        // covering the map too.
        const auto up = [](const auto* panel) { return panel && panel->shown(); };
        return up(TutorialInterface::FakeAction()) || up(TutorialInterface::Hint()) ||
               up(TutorialInterface::Paper());
    };
    // Unlike the build popup, this one has no fallback: without it the call does nothing.
    TutorialInterface::showUpgradePopup = [](Loader& loader) {
        UI* ui = Interface();
        if (UIPopupUpgrades* popup = ui ? ui->popupUpgrades.get() : nullptr)
            popup->Show(&loader);
    };
}
