#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

class CargoZone;
class ICargo;

// A refilling source: fills its zone before the first frame and pushes a new item after every pull, so
// whatever takes from the zone never runs it dry. Its zone is expected not to save its count.
class Polygon : public engine::Component {
public:
    engine::Ref<CargoZone> cargoZone;

    static void Reflect(engine::FieldList<Polygon>& f);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void OnCargoPulled(CargoZone& zone, ICargo& cargo);

    engine::Subscription subscription_;
};
