/*
 * Asks the world's event system about each current touch by finger id, stopping at the first one
 * over a control.
 */
#include "camera/InputChecker.h"

#include "engine/Input.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"

bool InputChecker::PointerOverControl() {
    // With no current world the answer is false.
    engine::World* world = engine::World::current();
    return world && PointerOverControl(*world);
}

bool InputChecker::PointerOverControl(engine::World& world) {
    engine::EventSystem& events = engine::EventSystem::Of(world);
    for (const engine::Touch& touch : world.input().touches())
        if (events.IsPointerOverControl(touch.fingerId))
            return true;
    return false;
}
