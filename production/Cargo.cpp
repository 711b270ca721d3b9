/*
 * Shows and hides an item through its object's active flag, and announces its destruction.
 */
#include "production/Cargo.h"

#include "engine/Reflection.h"

void Cargo::Reflect(engine::FieldList<Cargo>&) {}

void Cargo::Deactivate() {
    sceneObject().SetActive(false);
}

void Cargo::Activate() {
    sceneObject().SetActive(true);
}

void Cargo::OnDestroy() {
    OnDestroyedEvent.Raise(*this);
}
