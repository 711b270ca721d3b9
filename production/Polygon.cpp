#include "production/Polygon.h"

#include "engine/Reflection.h"
#include "production/CargoZone.h"

void Polygon::Reflect(engine::FieldList<Polygon>& f) {
    f.Add("cargoZone", &Polygon::cargoZone);
}

void Polygon::Start() {
    CargoZone* zone = cargoZone.get();
    if (!zone || !zone->poolCargo())
        return;
    // As many items as the pool made, but no more than the zone has room for: a pool larger than the
    // zone is the usual set-up and not an error.
    const int count = zone->poolCargo()->capacity();
    for (int i = 0; i < count && !zone->isFull(); ++i)
        zone->PushCargo(false);
}

void Polygon::OnEnable() {
    if (CargoZone* zone = cargoZone.get())
        subscription_ = zone->OnCargoPulledEvent.SubscribeScoped(
            [this](CargoZone& z, ICargo& c) { OnCargoPulled(z, c); });
}

void Polygon::OnDisable() {
    subscription_.Reset();
}

void Polygon::OnCargoPulled(CargoZone& zone, ICargo&) {
    int index = -1;
    if (zone.GetEmptyCargoSlot(index))
        zone.PushCargo(false);
}
