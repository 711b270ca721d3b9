#pragma once
#include "engine/Asset.h"
#include "engine/ReflectFwd.h"

#include <string>

// One tutorial step's designer data: the hint's text and the game time before the step begins.
class TutorialStepInfo : public engine::Asset {
public:
    std::string stepText;
    float showDelay = 0.0f;

    static void Reflect(engine::FieldList<TutorialStepInfo>& f);
    // Refuses a delay below 0 or not a finite number (the step would never or always start).
    void Validate(engine::LoadCheck& check) const override;
};
