#pragma once
#include "engine/GameCode.h"
#include "engine/PointerEvent.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

// Calls `f` on each active, enabled component of an object. A component that throws is
// logged and the others still hear it; one that a callback disables or adds is checked as
// it comes.
template <class F> void ForEachEnabledComponent(SceneObject& object, F&& f) {
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (c.isActiveAndEnabled())
            RunGameCode(&c, [&] { f(c); });
    }
}

// The pointer callback of a component that matches a phase.
inline void SendPointerCallback(Component& c, PointerPhase phase, const PointerEvent& event) {
    switch (phase) {
    case PointerPhase::Down:
        c.OnPointerDown(event);
        break;
    case PointerPhase::Click:
        c.OnPointerClick(event);
        break;
    case PointerPhase::Drag:
        c.OnDrag(event);
        break;
    case PointerPhase::Up:
        c.OnPointerUp(event);
        break;
    }
}

// Sends a pointer phase to every active, enabled component of an object.
inline void SendPointer(SceneObject& target, PointerPhase phase, const PointerEvent& event) {
    ForEachEnabledComponent(target, [&](Component& c) { SendPointerCallback(c, phase, event); });
}

} // namespace engine
