#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {
class Image;
class Text;
} // namespace engine

// The construction progress over a workshop: a filled bar and the whole seconds left.
class UIWidgetBuildProgress : public engine::Component {
public:
    engine::Ref<engine::Image> fillImage;
    engine::Ref<engine::Text> textSecondsRemaining;

    void UpdateProgress(float value, int secondsRemaining);

    static void Reflect(engine::FieldList<UIWidgetBuildProgress>& f);
};
