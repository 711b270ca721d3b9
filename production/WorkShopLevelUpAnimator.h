/*
 * Declares the component that links a workshop's level-up event to an animator trigger.
 */
#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {
class Animator;
}
class Workshop;

// Bounces the workshop on every level-up.
class WorkShopLevelUpAnimator : public engine::Component {
public:
    // Passed to SetTrigger as it stands, so the animator needs a trigger of this name.
    static constexpr const char* triggerBounce = "bounce";

    engine::Ref<Workshop> myWorkshop;
    engine::Ref<engine::Animator> animator;

    void Reset() override;
    static void Reflect(engine::FieldList<WorkShopLevelUpAnimator>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Held from OnEnable to OnDisable.
    engine::Subscription subscription_;
};
