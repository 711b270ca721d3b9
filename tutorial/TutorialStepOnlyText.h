#pragma once
#include "engine/Ref.h"
#include "tutorial/TutorialStep.h"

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
};
