#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <string>

namespace engine {
class RectTransform;
class Text;
} // namespace engine

// The build price shown over an unbuilt workshop; shown and hidden through its scene object.
class UIWidgetBuildPrice : public engine::Component {
public:
    engine::Ref<engine::Text> textPrice;
    engine::Ref<engine::RectTransform> coin; // optional: a picture kept just before the price's text

    void UpdatePrice(const std::string& price);
    void Show();
    void Hide();

    static void Reflect(engine::FieldList<UIWidgetBuildPrice>& f);
};
