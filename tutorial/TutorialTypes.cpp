#include "tutorial/TutorialTypes.h"

#include "engine/Reflection.h"
#include "tutorial/TutorialHandlerPart2.h"
#include "tutorial/TutorialHighlighterWolrd.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/TutorialStepInfo.h"
#include "tutorial/UITutorialFakeAction.h"
#include "tutorial/UITutorialHint.h"

void RegisterTutorialTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterAsset<TutorialStepInfo>("TutorialStepInfo");
    registry.RegisterComponent<UITutorialHint>("UITutorialHint");
    registry.RegisterComponent<UITutorialFakeAction>("UITutorialFakeAction");
    registry.RegisterComponent<TutorialHighlighterWolrd>("TutorialHighlighterWolrd");
    registry.RegisterComponent<TutorialPipeline>("TutorialPipeline");
    registry.RegisterComponent<TutorialHandlerPart2>("TutorialHandlerPart2");
}
