#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {
class Text;
} // namespace engine
class Workshop;

// Beside the build price (which shows once the site can be built): what the next site to build
// costs while the bank cannot pay it yet, and how far the bank is from it, so the player knows what
// to save towards.
class UIWidgetSiteCost : public engine::Component {
public:
    engine::Ref<Workshop> workshop;
    engine::Ref<engine::Text> textCost;

    static void Reflect(engine::FieldList<UIWidgetSiteCost>& f);
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Refresh();
    engine::Subscription bank_;
    int shownState_ = -1; // built or building, ready, or waiting, as last shown
};
