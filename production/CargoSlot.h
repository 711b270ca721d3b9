#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

class CargoZone;
class ICargo;

// A place for one cargo item. A pushed item is re-parented onto the slot's point.
class CargoSlot : public engine::Component {
public:
    // Where a held item sits; the slot's own transform when none is set.
    engine::Ref<engine::Transform> pointPosition;

    static void Reflect(engine::FieldList<CargoSlot>& f);

    // The item held, or nullptr. An item destroyed while held leaves the slot empty.
    ICargo* cargo() const { return cargo_.get(); }
    // The parent the held item had before it was pushed.
    engine::Transform* originPatent() const { return originPatent_.get(); }
    bool isEmpty() const { return cargo() == nullptr; }

    // Throws "Cargo slot is not empty now. <slot name>" when the slot holds an item.
    void Push(ICargo& cargo);
    // The held item (nullptr if none); the slot is emptied, the item's transform left where it is.
    ICargo* Pull();

    void Reset() override;
    ~CargoSlot() override;

private:
    friend class CargoZone;
    friend class ICargo;
    // Tells the zone counting this slot that it filled or emptied.
    void Counted(int filledDelta, int liveDelta);
    void OnHeldItemGone(ICargo& cargo);

    // The zone that counts this slot's item; each side clears the other's link when it goes.
    CargoZone* zone_ = nullptr;
    engine::Ref<ICargo> cargo_;
    engine::Ref<engine::Transform> originPatent_;
};
