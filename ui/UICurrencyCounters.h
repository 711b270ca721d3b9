#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {
class Text;
} // namespace engine

// The crypto counter of the gameplay screen, following the bank while enabled.
class UIWIdgetCryptoValue : public engine::Component {
public:
    engine::Ref<engine::Text> textValue;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::FieldList<UIWIdgetCryptoValue>& f);

private:
    void Refresh();
    engine::Subscription bank_;
};

// The silicon counter, a plain integer.
class UIWidgetSiliconValue : public engine::Component {
public:
    engine::Ref<engine::Text> textValue;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::FieldList<UIWidgetSiliconValue>& f);

private:
    void Refresh();
    engine::Subscription bank_;
};
