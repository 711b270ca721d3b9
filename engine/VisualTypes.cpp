/*
 * Enters the animation, drawing and UI types in the shared TypeRegistry, each under a fixed name,
 * with assets and components registered through separate calls.
 */
#include "engine/VisualTypes.h"

#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/Material.h"
#include "engine/Reflection.h"
#include "engine/Renderer.h"
#include "engine/draw/VectorArt.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

void RegisterVisualTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    // The name is a string of its own, not taken from the C++ type: renaming a class leaves it
    // unchanged, while editing the string changes the name the type is registered under.
    registry.RegisterAsset<AnimatorController>("AnimatorController");
    registry.RegisterComponent<Animator>("Animator");
    registry.RegisterAsset<Material>("Material");
    registry.RegisterAsset<VectorArt>("VectorArt");
    registry.RegisterComponent<Renderer>("Renderer");
    registry.RegisterComponent<Canvas>("Canvas");
    registry.RegisterComponent<RectTransform>("RectTransform");
    registry.RegisterComponent<Image>("Image");
    registry.RegisterComponent<Text>("Text");
    registry.RegisterComponent<Button>("Button");
    registry.RegisterComponent<Toggle>("Toggle");
}

} // namespace engine
