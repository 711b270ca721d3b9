#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

class CargoZone;
class ICargo;

// The end of a production chain: ships every item pushed into its zone beyond the first `keep`, so
// the workshop that fills the zone never waits for room, while the zone's own loaders still find up
// to `keep` items to carry on.
class CargoSink : public engine::Component {
public:
    engine::Ref<CargoZone> cargoZone;
    int keep = 0;

    static void Reflect(engine::FieldList<CargoSink>& f);

    void Validate(engine::LoadCheck& check) const override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCargoPushed(CargoZone& zone);

    engine::Subscription subscription_;
};
