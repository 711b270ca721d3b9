/*
 * Pairs four component types with the names the shared type registry holds them under; each name
 * is spelled like its C++ type.
 */
#include "engine/WorldTypes.h"

#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Reflection.h"

namespace engine {

void RegisterWorldTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.RegisterComponent<Camera>("Camera");
    registry.RegisterComponent<BoxCollider>("BoxCollider");
    registry.RegisterComponent<SphereCollider>("SphereCollider");
    registry.RegisterComponent<IgnoreOwnTriggers>("IgnoreOwnTriggers");
}

} // namespace engine
