/*
 * Starts a timer routine each time the component is enabled; when the wait ends, its whole scene
 * object is destroyed.
 */
#include "ui/TimedEffect.h"

#include "engine/Reflection.h"
#include "engine/World.h"

void TimedEffect::Reflect(engine::FieldList<TimedEffect>& f) {
    f.Add("lifeCycle", &TimedEffect::lifeCycle);
}

void TimedEffect::OnEnable() {
    StartRoutine(DestroyLater());
}

engine::Routine TimedEffect::DestroyLater() {
    co_await engine::WaitSeconds{lifeCycle};
    world().Destroy(sceneObject());
}
