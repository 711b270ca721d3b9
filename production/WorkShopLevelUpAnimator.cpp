/*
 * Fires the animator's trigger each time the workshop raises its level-up event. Reset looks up
 * both references on the object and its parents; OnEnable subscribes and OnDisable drops the
 * subscription, so level-ups while disabled cause no bounce.
 */
#include "production/WorkShopLevelUpAnimator.h"

#include "engine/Animator.h"
#include "engine/Reflection.h"
#include "production/Workshop.h"

void WorkShopLevelUpAnimator::Reset() {
    myWorkshop = GetComponentInParent<Workshop>();
    animator = GetComponent<engine::Animator>();
}

void WorkShopLevelUpAnimator::OnEnable() {
    if (Workshop* workshop = myWorkshop.get()) {
        subscription_ = workshop->OnLevelUpEvent.SubscribeScoped([this](Workshop&) {
            // Looked up at each event, so an animator that has gone is skipped.
            if (engine::Animator* a = animator.get())
                a->SetTrigger(triggerBounce);
        });
    }
}

void WorkShopLevelUpAnimator::OnDisable() {
    subscription_.Reset();
}

void WorkShopLevelUpAnimator::Reflect(engine::FieldList<WorkShopLevelUpAnimator>& f) {
    f.Add("myWorkshop", &WorkShopLevelUpAnimator::myWorkshop)
        .Add("animator", &WorkShopLevelUpAnimator::animator);
}
