#pragma once
#include "engine/Ref.h"

namespace engine {

class SceneObject;

// A reference to a template tree by its id; World::Instantiate copies it into the scene.
struct TemplateRef {
    Ref<SceneObject> root;
    SceneObject* get() const { return root.get(); }
    explicit operator bool() const { return root.alive(); }
};

} // namespace engine
