/*
 * Publishes the scene's UI through one static reference and, as it wakes, applies the saved number
 * form and hides the upgrades popup.
 */
#include "ui/UI.h"

#include "engine/Reflection.h"
#include "tutorial/UITutorialFakeAction.h"
#include "tutorial/UITutorialHint.h"
#include "ui/UIPopupBuild.h"
#include "ui/UIPopupManagers.h"
#include "ui/UIPopupSettings.h"
#include "ui/UIPopupShop.h"
#include "ui/UIPopupUpgrades.h"
#include "ui/UIScreenGameplay.h"
#include "ui/UIToggleShortNumbers.h"

void UI::Reflect(engine::FieldList<UI>& f) {
    f.Add("screenGameplay", &UI::screenGameplay)
        .Add("popupBuild", &UI::popupBuild)
        .Add("popupUpgrades", &UI::popupUpgrades)
        .Add("popupSettings", &UI::popupSettings)
        .Add("popupManagers", &UI::popupManagers)
        .Add("popupShop", &UI::popupShop)
        .Add("tutorialHint", &UI::tutorialHint)
        .Add("tutorialFakeAction", &UI::tutorialFakeAction)
        .Add("tutorialPaper", &UI::tutorialPaper);
}

UI::~UI() {
    // A later UI may have taken the reference over already; without this check, destroying the old
    // one would empty it for the live one.
    if (instance.raw() == this)
        instance.reset();
}

void UI::Awake() {
    instance = this;
    UIToggleShortNumbers::ApplySaved();
    if (UIPopupUpgrades* upgrades = popupUpgrades.get())
        upgrades->Hide();
}
