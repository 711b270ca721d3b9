/*
 * Components reach their transform, world and clock through the object that owns them, so those
 * accessors need an owner to be set. Routines are handed to the world, tagged with this component
 * and a lifetime.
 */
#include "engine/Component.h"

#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
World& Component::world() const {
    return owner_->world();
}
const Time& Component::time() const {
    return owner_->world().time();
}
const std::string& Component::name() const {
    return owner_->name();
}

void Component::RefreshActiveAndEnabled() {
    // The owner test comes before the call through it, so a component without an object simply
    // counts as inactive.
    activeAndEnabled_ = enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // Refreshed before the world is called, and also when the return below skips that call, so the
    // cached flag never lags behind enabled_.
    RefreshActiveAndEnabled();
    World& w = world();
    if (w.lifecycleSuspended() || owner_->isTemplate() || !owner_->activeInHierarchy())
        return;
    if (enabled)
        w.ActivateComponent(*this);
    else
        w.DeactivateComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return world().StartRoutine(*this, std::move(routine), RoutineLifetime::WhileEnabled);
}
RoutineHandle Component::StartRoutineUntilDestroyed(Routine routine) {
    return world().StartRoutine(*this, std::move(routine), RoutineLifetime::UntilDestroyed);
}
void Component::StopRoutine(RoutineHandle handle) {
    world().routines_.Stop(handle);
}
void Component::StopAllRoutines() {
    world().routines_.StopAllOf(*this);
}
bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return world().routines_.IsRunning(handle);
}

const std::string& Component::typeName() const {
    static const std::string unnamed;
    // typeid on the dereferenced object yields the derived type, because Component has virtual
    // functions.
    const TypeInfo* info = TypeRegistry::Instance().Find(typeid(*this));
    return info ? info->name : unnamed;
}

} // namespace engine
