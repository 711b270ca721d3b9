/*
 * Drives three small robot visuals: a readiness flag on an Animator, a level badge kept as plain
 * strings, and a merge effect that destroys its own object. The animator calls do nothing when the
 * reference yields no Animator. Enabling the effect starts the coroutine that later removes it.
 */
#include "robots/RobotAnimator.h"

#include "engine/Animator.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

void RobotAnimator::Reflect(engine::FieldList<RobotAnimator>& f) {
    f.Add("_animator", &RobotAnimator::_animator);
}

void RobotAnimator::SetVisualAsReady(bool isReady) {
    if (engine::Animator* animator = _animator.get())
        animator->SetBool(KEY_READY, isReady);
}

void RobotAnimator::UpdateAnimator() {
    if (engine::Animator* animator = _animator.get())
        animator->Rebind();
}

void WidgetRobotLevel::Reflect(engine::FieldList<WidgetRobotLevel>& f) {
    f.Add("backgroundSprites", &WidgetRobotLevel::backgroundSprites)
        .Add("imageBack", &WidgetRobotLevel::imageBack)
        .Add("textLevel", &WidgetRobotLevel::textLevel);
}

void WidgetRobotLevel::Setup(int level) {
    if (!backgroundSprites.empty()) {
        // No minus one here: with 3 sprites, level 2 takes the last by index, while levels 3 and
        // -1 fall back to it. An empty list leaves imageBack unchanged.
        const bool inRange = level >= 0 && static_cast<std::size_t>(level) < backgroundSprites.size();
        imageBack = inRange ? backgroundSprites[static_cast<std::size_t>(level)] : backgroundSprites.back();
    }
    textLevel = std::to_string(level);
}

void WidgetRobotLevel::Show() {
    sceneObject().SetActive(true);
}

void WidgetRobotLevel::Hide() {
    sceneObject().SetActive(false);
}

void RobotMergeFX::Reflect(engine::FieldList<RobotMergeFX>& f) {
    f.Add("lifeCycle", &RobotMergeFX::lifeCycle);
}

void RobotMergeFX::OnEnable() {
    StartRoutine(DestroyLater());
}

engine::Routine RobotMergeFX::DestroyLater() {
    co_await engine::WaitSeconds{lifeCycle};
    world().Destroy(sceneObject());
}
