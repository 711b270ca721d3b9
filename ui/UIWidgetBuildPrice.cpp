#include "ui/UIWidgetBuildPrice.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"

void UIWidgetBuildPrice::Show() {
    sceneObject().SetActive(true);
}

void UIWidgetBuildPrice::Hide() {
    sceneObject().SetActive(false);
}

void UIWidgetBuildPrice::Reflect(engine::FieldList<UIWidgetBuildPrice>& f) {
    f.Add("textPrice", &UIWidgetBuildPrice::textPrice);
}
