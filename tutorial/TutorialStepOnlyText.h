#pragma once
#include "engine/Ref.h"
#include "tutorial/TutorialStep.h"

namespace engine {
class Transform;
}

// A step that speaks through the hint panel.
class TutorialStepOnlyText : public TutorialStep {
public:
    TutorialStepOnlyText(TutorialPipeline& tutorialPipeline, TutorialStepInfo* info);
    engine::Ref<UITutorialHint> tutorHint;

protected:
    UITutorialHint& hint() const;
};

// A step that speaks through the fake-action overlay.
class TutorialStepFakeAction : public TutorialStep {
public:
    TutorialStepFakeAction(TutorialPipeline& tutorialPipeline, TutorialStepInfo* info);
    engine::Ref<UITutorialFakeAction> tutorFakeAction;

protected:
    UITutorialFakeAction& overlay() const;
    // Shows the overlay with the step's text beside its button, the button kept over `target`
    // when one is given. It waits while a popup is open, unless `onPopup` (the button lies on it).
    void ShowOverlay(engine::Transform* target, bool onPopup = false);
};
