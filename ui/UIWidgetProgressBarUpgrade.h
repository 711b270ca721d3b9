#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

// A level bar: the level's share of its block as a fill, and the level number.
class UIWidgetProgressBarUpgrade : public engine::Component {
public:
    engine::Ref<engine::Text> textLevel;
    engine::Ref<engine::Image> imgFiller;

    // The fill is kept within 0..1 whatever it is given.
    void SetProgress(float valueNormalized, const std::string& levelValue);

    static void Reflect(engine::FieldList<UIWidgetProgressBarUpgrade>& f);
};
