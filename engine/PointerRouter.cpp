/*
 * Turns touches into pointer calls on world objects, with pressing_ choosing between two states.
 * While idle, Route raycasts from the main camera for a lone new touch and stores the object and
 * finger. While pressing, it follows that finger by id until the press ends.
 */
#include "engine/PointerRouter.h"

#include "engine/Camera.h"
#include "engine/ComponentDispatch.h"
#include "engine/Physics.h"
#include "engine/World.h"

namespace engine {

SceneObject* PointerRouter::pressed() const {
    return pressing_ ? pressed_.get() : nullptr;
}

SceneObject* PointerRouter::HitObject(glm::vec2 screenPosition) const {
    const Camera* camera = Camera::main(world_);
    if (!camera)
        return nullptr;
    RaycastHit hit;
    // Raycast measures this along the ray: planes at 0.5 and 100 give 99.5. A negative reach hits
    // nothing.
    const float reach = camera->farClipPlane - camera->nearClipPlane;
    if (!physics_.Raycast(camera->ScreenPointToRay(screenPosition), hit, reach))
        return nullptr;
    return &hit.collider->sceneObject();
}

void PointerRouter::Release() {
    pressing_ = false;
    pressed_ = Ref<SceneObject>();
}

void PointerRouter::Route() {
    const Input& input = world_.input();
    if (pressing_) {
        SceneObject* target = pressed_.get();
        const Touch* touch = input.FindTouch(fingerId_);
        if (!target || !target->activeInHierarchy() || !touch) {
            Release(); // gone or switched off: its events are dropped
            return;
        }
        const PointerEvent event{touch->fingerId, touch->position, touch->deltaPosition};
        const bool ended = touch->phase == TouchPhase::Ended;
        if (ended || touch->phase == TouchPhase::Canceled || input.touchCount() > 1) {
            // Cleared before the handlers run, so pressed() is already null in them. The Up
            // handler may deactivate the target, hence the second activeInHierarchy test before
            // Click.
            Release();
            SendPointer(*target, PointerPhase::Up, event);
            // Click only for a plain release over the same object that still listens.
            if (ended && input.touchCount() == 1 && target->activeInHierarchy() &&
                HitObject(touch->position) == target)
                SendPointer(*target, PointerPhase::Click, event);
            return;
        }
        SendPointer(*target, PointerPhase::Drag, event);
        return;
    }
    if (input.touchCount() != 1)
        return;
    const Touch& touch = input.GetTouch(0);
    if (touch.phase != TouchPhase::Began)
        return;
    SceneObject* target = HitObject(touch.position);
    if (!target)
        return;
    // Stored before Down is sent, so a handler calling pressed() already gets this object.
    pressing_ = true;
    pressed_ = Ref<SceneObject>(target);
    fingerId_ = touch.fingerId;
    SendPointer(*target, PointerPhase::Down, {touch.fingerId, touch.position, touch.deltaPosition});
}

} // namespace engine
