/*
 * Writes a ready-made price string into a text element and switches the widget's whole scene
 * object on or off; a text reference that yields null is skipped.
 */
#include "ui/UIWidgetBuildPrice.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"

void UIWidgetBuildPrice::UpdatePrice(const std::string& price) {
    if (engine::Text* text = textPrice.get())
        text->text = price;
}

void UIWidgetBuildPrice::Show() {
    sceneObject().SetActive(true);
}

void UIWidgetBuildPrice::Hide() {
    sceneObject().SetActive(false);
}

void UIWidgetBuildPrice::Reflect(engine::FieldList<UIWidgetBuildPrice>& f) {
    f.Add("textPrice", &UIWidgetBuildPrice::textPrice);
}
