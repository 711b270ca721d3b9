/*
 * Enters the navigation components in the shared TypeRegistry, each under a name spelled like its
 * class.
 */
#include "engine/NavigationTypes.h"

#include "engine/NavMesh.h"
#include "engine/NavMeshAgent.h"
#include "engine/Reflection.h"

namespace engine {

void RegisterNavigationTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.RegisterComponent<NavMesh>("NavMesh");
    registry.RegisterComponent<NavMeshAgent>("NavMeshAgent");
}

} // namespace engine
