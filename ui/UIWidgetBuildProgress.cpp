/*
 * Pushes a construction's progress into a fill image and a seconds label, skipping whichever of
 * the two is not assigned.
 */
#include "ui/UIWidgetBuildProgress.h"

#include "engine/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

// The value goes to the image as given, with no clamp here; 12 seconds reads "12 s".
void UIWidgetBuildProgress::UpdateProgress(float value, int secondsRemaining) {
    if (engine::Image* fill = fillImage.get())
        fill->SetFillAmount(value);
    if (engine::Text* text = textSecondsRemaining.get())
        text->text = std::to_string(secondsRemaining) + " s";
}

void UIWidgetBuildProgress::Reflect(engine::FieldList<UIWidgetBuildProgress>& f) {
    f.Add("fillImage", &UIWidgetBuildProgress::fillImage)
        .Add("textSecondsRemaining", &UIWidgetBuildProgress::textSecondsRemaining);
}
