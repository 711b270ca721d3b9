#pragma once
#include "engine/PointerEvent.h"
#include "engine/Ref.h"

#include <glm/vec2.hpp>

namespace engine {

class World;
class Physics;
class SceneObject;

// Sends the first pointer's press, drag, release and click to the world object under it.
// Only a touch that begins while it is the only one (or the mouse) presses an object, so a
// pinch never does; a second finger coming down releases the pressed object without a click.
// The pressed object hears drag every frame while held, moving or not, and pointer up wherever
// the pointer is let go, followed by click when the release is over the same object. When the
// pressed object is deactivated or destroyed meanwhile, the press simply ends: nothing more is
// sent to it. Interface controls do not hide world objects here; game code asks the interface
// whether a pointer is over a control.
class PointerRouter {
public:
    PointerRouter(World& world, Physics& physics) : world_(world), physics_(physics) {}

    // The input phase's routing; the world calls it once per frame after building the touches.
    void Route();

    // The object pressed right now, or nullptr.
    SceneObject* pressed() const;

private:
    SceneObject* HitObject(glm::vec2 screenPosition) const;
    void Release();

    World& world_;
    Physics& physics_;
    Ref<SceneObject> pressed_;
    bool pressing_ = false;
    int fingerId_ = 0;
};

} // namespace engine
