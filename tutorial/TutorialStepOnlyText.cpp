/*
 * Gives steps their panel or overlay: each constructor looks it up once and keeps it in a Ref, and
 * the accessor turns to a fresh lookup, which throws on failure, when that Ref is not alive.
 */
#include "tutorial/TutorialStepOnlyText.h"

#include "tutorial/TutorialInterface.h"
#include "tutorial/UITutorialFakeAction.h"
#include "tutorial/UITutorialHint.h"

TutorialStepOnlyText::TutorialStepOnlyText(TutorialPipeline& pipeline, TutorialStepInfo* stepInfo)
    : TutorialStep(pipeline, stepInfo), tutorHint(TutorialInterface::Hint()) {}

UITutorialHint& TutorialStepOnlyText::hint() const {
    // The interface may come up after the pipeline built its steps.
    return tutorHint.alive() ? *tutorHint : RequireHint();
}

TutorialStepFakeAction::TutorialStepFakeAction(TutorialPipeline& pipeline, TutorialStepInfo* stepInfo)
    : TutorialStep(pipeline, stepInfo), tutorFakeAction(TutorialInterface::FakeAction()) {}

// The fallback result is not stored, so a Ref that was empty at construction leads to a new lookup
// on each call.
UITutorialFakeAction& TutorialStepFakeAction::overlay() const {
    return tutorFakeAction.alive() ? *tutorFakeAction : RequireFakeAction();
}
