/*
 * Listens to the loader's behaviour changes while enabled and turns each one into an animator
 * integer.
 */
#include "production/LoaderAnimator.h"

#include "engine/Animator.h"
#include "engine/Reflection.h"
#include "production/Loader.h"
#include "production/LoaderBehaviorWalk.h"

void LoaderAnimator::Reflect(engine::FieldList<LoaderAnimator>& f) {
    f.Add("_animator", &LoaderAnimator::_animator).Add("_myLoader", &LoaderAnimator::_myLoader);
}

void LoaderAnimator::Reset() {
    _animator = GetComponent<engine::Animator>();
    _myLoader = GetComponentInParent<Loader>();
}

// The current behaviour is not read here, so a change raised while disabled stays unseen until the
// next one.
void LoaderAnimator::OnEnable() {
    if (Loader* loader = _myLoader.get())
        subscription_ = loader->OnLoaderBehaviorChangedEvent.SubscribeScoped(
            [this](Loader&, LoaderBehavior* behavior) { OnBehaviorChanged(behavior); });
}

void LoaderAnimator::OnDisable() {
    subscription_.Reset();
}

void LoaderAnimator::OnBehaviorChanged(LoaderBehavior* behavior) {
    // Matches every behaviour derived from the walk class; a null behaviour fails the cast and
    // counts as standing.
    if (engine::Animator* animator = _animator.get())
        animator->SetInteger(intState, dynamic_cast<LoaderBehaviorWalk*>(behavior) ? STATE_WALK : STATE_IDLE);
}
