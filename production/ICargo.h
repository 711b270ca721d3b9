#pragma once
#include "economy/IPoolMonoObject.h"

namespace engine {
class Component;
class Transform;
} // namespace engine

class CargoSlot;

// Anything a cargo slot can hold: a pooled scene object that can be shown and hidden. A hidden item
// counts as free in its pool.
class ICargo : public virtual Kelvane::Utils::IPoolMonoObject {
public:
    static constexpr const char* POOL_TYPE_NAME = "ICargo";

    // An item freed while a slot holds it leaves that slot empty (and its zone's count one lower).
    ~ICargo() override;

    virtual engine::Transform& transform() const = 0;
    virtual engine::Component& component() = 0;
    virtual void Deactivate() = 0;
    virtual void Activate() = 0;

private:
    friend class CargoSlot;
    // The slot holding the item; each side clears the other's link when it goes.
    CargoSlot* holder_ = nullptr;
};
