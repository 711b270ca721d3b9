/*
 * Links a slot and its item both ways: the slot refers to the item, and the item's holder_ points
 * back. Filling, emptying and destroying a slot each update the link and report the difference to
 * the zone that counts it, so the zone's totals follow without a recount.
 */
#include "production/CargoSlot.h"

#include "engine/Reflection.h"
#include "production/CargoZone.h"
#include "production/ICargo.h"

#include <stdexcept>

void CargoSlot::Reflect(engine::FieldList<CargoSlot>& f) {
    f.Add("pointPosition", &CargoSlot::pointPosition);
}

void CargoSlot::Reset() {
    if (!pointPosition.alive())
        pointPosition = &transform();
}

void CargoSlot::Push(ICargo& cargo) {
    if (!isEmpty())
        throw std::runtime_error("Cargo slot is not empty now. " + name());
    cargo_ = &cargo;
    cargo.holder_ = this;
    Counted(+1, 0);
    engine::Transform& item = cargo.transform();
    // Read before SetParent below replaces it.
    originPatent_ = item.parent();
    engine::Transform* point = pointPosition.get();
    item.SetParent(point ? point : &transform(), false);
    item.SetLocalPosition(glm::vec3(0.0f));
    item.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

ICargo* CargoSlot::Pull() {
    ICargo* held = cargo_.get();
    cargo_.reset();
    originPatent_.reset();
    if (held) {
        if (held->holder_ == this)
            held->holder_ = nullptr;
        Counted(-1, 0);
    }
    return held;
}

CargoSlot::~CargoSlot() {
    ICargo* held = cargo_.get();
    if (held && held->holder_ == this)
        held->holder_ = nullptr;
    // A filled slot takes 1 off both totals, an empty one only off the live slots.
    Counted(held ? -1 : 0, -1);
}

void CargoSlot::Counted(int filledDelta, int liveDelta) {
    if (zone_)
        zone_->SlotCounted(*this, filledDelta, liveDelta);
}

void CargoSlot::OnHeldItemGone(ICargo& cargo) {
    // Word of an item other than the one held must not empty the slot.
    if (cargo_.get() != &cargo)
        return;
    cargo_.reset();
    originPatent_.reset();
    Counted(-1, 0);
}
