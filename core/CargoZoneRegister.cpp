/*
 * Makes the register that woke last the shared instance, replacing any earlier one.
 */
#include "core/CargoZoneRegister.h"

#include "engine/Reflection.h"
#include "production/CargoZone.h"

void CargoZoneRegister::Reflect(engine::FieldList<CargoZoneRegister>& f) {
    f.Add("roboStorageCargoZone", &CargoZoneRegister::roboStorageCargoZone);
}

void CargoZoneRegister::Awake() {
    instance_ = this;
}
