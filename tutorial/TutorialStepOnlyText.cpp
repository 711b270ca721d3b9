#include "tutorial/TutorialStepOnlyText.h"

#include "engine/Transform.h"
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

void TutorialStepFakeAction::ShowOverlay(engine::Transform* target, bool onPopup) {
    engine::Ref<engine::Transform> followed(target);
    auto show = [this, followed, onPopup, hasTarget = target != nullptr] {
        UITutorialFakeAction& fake = overlay();
        // A target gone while the step waited leaves the button where the step put it.
        if (hasTarget && followed.alive())
            fake.Follow(followed.get());
        // On a popup the hand alone points at its button: the popup has the words.
        fake.SetCaption(onPopup ? std::string() : stepText());
        fake.Show();
    };
    if (onPopup)
        show();
    else
        WhenNoPopup(show);
}
