/*
 * Names a step's fields for reflection and rejects delays that could not be waited out.
 */
#include "tutorial/TutorialStepInfo.h"

#include "engine/LoadCheck.h"
#include "engine/Reflection.h"

#include <cmath>

void TutorialStepInfo::Reflect(engine::FieldList<TutorialStepInfo>& f) {
    f.Add("stepText", &TutorialStepInfo::stepText).Add("showDelay", &TutorialStepInfo::showDelay);
}

void TutorialStepInfo::Validate(engine::LoadCheck& check) const {
    // The isfinite test is needed because NaN < 0 is false; a delay of exactly 0 passes.
    if (!std::isfinite(showDelay) || showDelay < 0.0f)
        check.Fail("showDelay", "must be a number of seconds from 0 up");
}
