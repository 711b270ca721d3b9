#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {
class Toggle;
}

// The settings switch between numbers with their order in words ("1.5Thousands", the default)
// and with a short suffix ("1.5K"). The choice is a preference of its own, kept across launches.
class UIToggleShortNumbers : public engine::Component {
public:
    static constexpr const char* PREFERENCE_KEY = "SHORT_NUMBERS";

    engine::Ref<engine::Toggle> toggle;

    static void Reflect(engine::FieldList<UIToggleShortNumbers>& f);
    // Applies the saved choice; the interface calls it as it comes up, before the switch is seen.
    static void ApplySaved();
    void Awake() override;
    void OnDestroy() override;

private:
    void Apply(bool on, bool save);
    engine::Subscription changed_;
};
