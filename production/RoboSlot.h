#pragma once
#include "production/CargoSlot.h"

// A cargo slot the player can click: a click on a filled one pulls its item out of the zone.
class RoboSlot : public CargoSlot {
public:
    static void Reflect(engine::FieldList<RoboSlot>& f);

    void OnPointerClick(const engine::PointerEvent& event) override;
};
