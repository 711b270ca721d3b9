#include "engine/VisualTypes.h"

#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Material.h"
#include "engine/Reflection.h"
#include "engine/Renderer.h"

namespace engine {

void RegisterVisualTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.RegisterAsset<AnimatorController>("AnimatorController");
    registry.RegisterComponent<Animator>("Animator");
    registry.RegisterAsset<Material>("Material");
    registry.RegisterComponent<Renderer>("Renderer");
}

} // namespace engine
