#include "robots/RubbishIncome.h"

#include "economy/FloatText.h"
#include "engine/Animator.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"

void RubbishIncome::Reflect(engine::FieldList<RubbishIncome>& f) {
    f.Add("textValue", &RubbishIncome::textValue)
        .Add("_animator", &RubbishIncome::_animator)
        .Add("fallbackLifetime", &RubbishIncome::fallbackLifetime);
}

void RubbishIncome::Awake() {
    if (engine::Animator* animator = _animator.get())
        animator->AddEventHandler(*this, ANIMATION_OVER_EVENT, [this] { Handle_OnAnimationOver(); });
}

void RubbishIncome::OnDestroy() {
    if (engine::Animator* animator = _animator.get())
        animator->RemoveEventHandlers(*this);
}

void RubbishIncome::Show(const std::string& income) {
    textValue = income;
    sceneObject().SetActive(true);
    engine::Animator* animator = _animator.get();
    const float clip = animator ? animator->GetCurrentClipLength() : 0.0f;
    const double lifetime = clip > 0.0f ? clip : fallbackLifetime;
    // A clip that never reports its end must not keep the pop-up out of its pool for good. Hiding
    // the pop-up ends this routine, so a clip that does report its end cancels it.
    StartRoutine(PutAwayLate(lifetime));
}

void RubbishIncome::Handle_OnAnimationOver() {
    sceneObject().SetActive(false);
}

engine::Routine RubbishIncome::PutAwayLate(double seconds) {
    co_await engine::WaitSeconds{seconds};
    if (_animator.get())
        engine::LogWarning("RUBBISH INCOME (" + name() +
                               "): the pop-up animation did not end; put away after " +
                               Kelvane::Tools::ShortestText(static_cast<float>(seconds)) + " s",
                           this);
    Handle_OnAnimationOver();
}
