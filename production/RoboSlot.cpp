/*
 * Turns a click on a filled slot into a pull from its parent zone; without such a zone nothing
 * happens.
 */
#include "production/RoboSlot.h"

#include "engine/Reflection.h"
#include "production/CargoZone.h"

void RoboSlot::Reflect(engine::FieldList<RoboSlot>& f) {
    f.Inherit<CargoSlot>();
}

void RoboSlot::OnPointerClick(const engine::PointerEvent&) {
    if (isEmpty())
        return;
    if (CargoZone* zone = GetComponentInParent<CargoZone>())
        zone->PullCargo(*this);
}
