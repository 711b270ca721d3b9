#pragma once
#include "engine/Log.h"
#include "engine/SceneObject.h"

#include <exception>

namespace engine {

// Calls `f` on each active, enabled component of an object. A component that throws is
// logged and the others still hear it; one that a callback disables or adds is checked as
// it comes.
template <class F> void ForEachEnabledComponent(SceneObject& object, F&& f) {
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (!c.isActiveAndEnabled())
            continue;
        try {
            f(c);
        } catch (const std::exception& e) {
            LogError(e.what(), &c);
        } catch (...) {
            LogError("unknown exception", &c);
        }
    }
}

} // namespace engine
