#include "tutorial/TutorialTypes.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "production/Workshop.h"
#include "tutorial/TutorialHandlerPart2.h"
#include "tutorial/TutorialHighlighterWolrd.h"
#include "tutorial/TutorialInterface.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/TutorialStepInfo.h"
#include "tutorial/UITutorialFakeAction.h"
#include "tutorial/UITutorialHint.h"

#include <string>

namespace {
// Until the interface singleton holds the panels, they are found by their names in the scene.
template <class T> T* Panel(const char* name) {
    engine::World* world = engine::World::current();
    if (!world)
        return nullptr;
    for (T* panel : world->FindObjectsOfType<T>(true))
        if (panel->sceneObject().name() == name)
            return panel;
    return nullptr;
}

engine::Ref<Workshop> shownForBuild;
} // namespace

void RegisterTutorialTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterAsset<TutorialStepInfo>("TutorialStepInfo");
    registry.RegisterComponent<UITutorialHint>("UITutorialHint");
    registry.RegisterComponent<UITutorialFakeAction>("UITutorialFakeAction");
    registry.RegisterComponent<TutorialHighlighterWolrd>("TutorialHighlighterWolrd");
    registry.RegisterComponent<TutorialPipeline>("TutorialPipeline");
    registry.RegisterComponent<TutorialHandlerPart2>("TutorialHandlerPart2");
    InstallTutorialInterface();
}

void InstallTutorialInterface() {
    TutorialInterface::hint = [] { return Panel<UITutorialHint>("TutorialHint"); };
    TutorialInterface::paper = [] { return Panel<UITutorialHint>("TutorialPaper"); };
    TutorialInterface::fakeAction = [] { return Panel<UITutorialFakeAction>("TutorialFakeAction"); };
    // Without the build popup the confirming press builds the workshop the first press chose.
    TutorialInterface::showBuildPopup = [](Workshop& workshop) { shownForBuild = &workshop; };
    TutorialInterface::buildButton = [] { return nullptr; };
    TutorialInterface::confirmBuild = [] {
        if (Workshop* workshop = shownForBuild.get())
            workshop->StartBuilding();
        shownForBuild.reset();
    };
    TutorialInterface::showUpgradePopup = [](Loader&) {};
}
