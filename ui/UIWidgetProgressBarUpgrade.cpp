/*
 * Passes a level's normalized share to a fill image and its ready-made label to a text element;
 * either reference may yield null without stopping the other from being updated.
 */
#include "ui/UIWidgetProgressBarUpgrade.h"

#include "engine/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void UIWidgetProgressBarUpgrade::Reflect(engine::FieldList<UIWidgetProgressBarUpgrade>& f) {
    f.Add("textLevel", &UIWidgetProgressBarUpgrade::textLevel)
        .Add("imgFiller", &UIWidgetProgressBarUpgrade::imgFiller);
}

void UIWidgetProgressBarUpgrade::SetProgress(float valueNormalized, const std::string& levelValue) {
    if (engine::Text* text = textLevel.get())
        text->text = levelValue;
    if (engine::Image* filler = imgFiller.get())
        filler->SetFillAmount(valueNormalized);
}
