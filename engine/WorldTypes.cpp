#include "engine/WorldTypes.h"

#include "engine/Camera.h"
#include "engine/Reflection.h"

namespace engine {

void RegisterWorldTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.RegisterComponent<Camera>("Camera");
}

} // namespace engine
