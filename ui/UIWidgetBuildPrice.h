#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

#include <string>

// The build price shown over an unbuilt workshop. Holds the label's text until the interface
// controls exist; shown and hidden through its scene object.
class UIWidgetBuildPrice : public engine::Component {
public:
    std::string textPrice;

    void UpdatePrice(const std::string& price) { textPrice = price; }
    void Show();
    void Hide();

    static void Reflect(engine::FieldList<UIWidgetBuildPrice>& f);
};
