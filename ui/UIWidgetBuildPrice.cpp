#include "ui/UIWidgetBuildPrice.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <algorithm>

void UIWidgetBuildPrice::UpdatePrice(const std::string& price) {
    engine::Text* text = textPrice.get();
    if (!text)
        return;
    text->text = price;
    engine::RectTransform* picture = coin.get();
    engine::RectTransform* box = text->rectTransform();
    if (!picture || !box)
        return;
    // The coin and the text centred together, the coin a quarter of its width before the text's
    // first letter: a price of any length keeps clear of it.
    const float width = std::min(engine::TextLayout::LineWidth(price) * text->fontSize, box->sizeDelta.x);
    const float lead = picture->sizeDelta.x * 1.25f;
    glm::vec3 at = box->transform().localPosition();
    at.x = lead * 0.5f;
    box->transform().SetLocalPosition(at);
    at = picture->transform().localPosition();
    at.x = lead * 0.5f - width * 0.5f - lead + picture->sizeDelta.x * 0.5f;
    picture->transform().SetLocalPosition(at);
}

void UIWidgetBuildPrice::Show() {
    sceneObject().SetActive(true);
}

void UIWidgetBuildPrice::Hide() {
    sceneObject().SetActive(false);
}

void UIWidgetBuildPrice::Reflect(engine::FieldList<UIWidgetBuildPrice>& f) {
    f.Add("textPrice", &UIWidgetBuildPrice::textPrice).Add("coin", &UIWidgetBuildPrice::coin);
}
