#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

#include <string>

// The construction progress over a workshop: a fill share and the whole seconds left. Holds the
// values itself until the interface controls exist.
class UIWidgetBuildProgress : public engine::Component {
public:
    float fillAmount = 0;
    std::string textSecondsRemaining;

    void UpdateProgress(float value, int secondsRemaining);

    static void Reflect(engine::FieldList<UIWidgetBuildProgress>& f);
};
