#include "production/CargoSink.h"

#include "engine/LoadCheck.h"
#include "engine/Reflection.h"
#include "production/CargoZone.h"

void CargoSink::Reflect(engine::FieldList<CargoSink>& f) {
    f.Add("cargoZone", &CargoSink::cargoZone).Add("keep", &CargoSink::keep);
}

void CargoSink::Validate(engine::LoadCheck& check) const {
    check.Require(cargoZone.get() != nullptr, "cargoZone");
    if (keep < 0)
        check.Fail("keep", "must not be negative");
}

void CargoSink::OnEnable() {
    if (CargoZone* zone = cargoZone.get())
        subscription_ = zone->OnCargoPushedEvent.SubscribeScoped(
            [this](CargoZone& z, ICargo&, int) { OnCargoPushed(z); });
}

void CargoSink::OnDisable() {
    subscription_.Reset();
}

void CargoSink::OnCargoPushed(CargoZone& zone) {
    // Pulls take the last filled slot, so the items kept are the first ones in fill order.
    while (zone.HeldCount() > keep)
        zone.PullCargo();
}
