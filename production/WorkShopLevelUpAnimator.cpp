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
        subscribed_ = workshop;
        subscription_ = workshop->OnLevelUpEvent.Subscribe([this](Workshop&) {
            if (engine::Animator* a = animator.get())
                a->SetTrigger(triggerBounce);
        });
    }
}

void WorkShopLevelUpAnimator::OnDisable() {
    if (Workshop* workshop = subscribed_.get())
        workshop->OnLevelUpEvent.Unsubscribe(subscription_);
    subscribed_.reset();
    subscription_ = 0;
}

void WorkShopLevelUpAnimator::Reflect(engine::FieldList<WorkShopLevelUpAnimator>& f) {
    f.Add("myWorkshop", &WorkShopLevelUpAnimator::myWorkshop)
        .Add("animator", &WorkShopLevelUpAnimator::animator);
}
