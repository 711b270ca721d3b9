#pragma once
#include "engine/Event.h"

namespace engine {
class Component;
class SceneObject;
} // namespace engine

namespace Kelvane::Utils {

// An object a PoolMono can hand out and take back. It is free while its scene object is inactive
// in the scene and busy while it is active.
//
// Implementers are scene components; they raise OnDestroyedEvent with themselves from their
// OnDestroy so that the pool holding them drops them. Because engine::Component already has a
// non-virtual sceneObject(), an implementer overrides it here by forwarding:
//     engine::SceneObject& sceneObject() const override { return Component::sceneObject(); }
class IPoolMonoObject {
public:
    virtual ~IPoolMonoObject() = default;

    engine::Event<IPoolMonoObject&> OnDestroyedEvent;

    // What a pool copies when this object serves as a template (the whole scene object of it).
    virtual engine::Component& templateComponent() = 0;
    virtual engine::SceneObject& sceneObject() const = 0;

protected:
    IPoolMonoObject() = default;
    IPoolMonoObject(const IPoolMonoObject&) = delete;
    IPoolMonoObject& operator=(const IPoolMonoObject&) = delete;
};

// The short type name a pool uses in its messages. A pooled type supplies it either as
// `static constexpr const char* POOL_TYPE_NAME = "...";` or by specialising this trait.
template <class T> struct PoolTypeName { static constexpr const char* value = T::POOL_TYPE_NAME; };

} // namespace Kelvane::Utils
