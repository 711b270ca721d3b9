#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {
class Text;
} // namespace engine
class Workshop;

// The "+amount" that pops up over a workshop each time it is paid; its animation hides it.
class IncomeWidget : public engine::Component {
public:
    engine::Ref<Workshop> workshop;
    engine::Ref<engine::Text> incomeText;

    // Called by the pop-up animation when it ends.
    void Handle_OnAnimationOver();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::FieldList<IncomeWidget>& f);

private:
    void OnIncomeHandled(Workshop& paid);
    // Kept for the widget's whole life (also while hidden) and ended when it is destroyed.
    engine::Subscription income_;
};
