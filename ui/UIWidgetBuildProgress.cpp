#include "ui/UIWidgetBuildProgress.h"

#include "engine/Reflection.h"

void UIWidgetBuildProgress::UpdateProgress(float value, int secondsRemaining) {
    fillAmount = value;
    textSecondsRemaining = std::to_string(secondsRemaining);
}

void UIWidgetBuildProgress::Reflect(engine::FieldList<UIWidgetBuildProgress>& f) {
    f.Add("fillAmount", &UIWidgetBuildProgress::fillAmount)
        .Add("textSecondsRemaining", &UIWidgetBuildProgress::textSecondsRemaining);
}
