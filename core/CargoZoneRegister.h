#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

class CargoZone;

// Names the cargo zone of the robot storage.
class CargoZoneRegister : public engine::Component {
public:
    engine::Ref<CargoZone> roboStorageCargoZone;

    // The register made last; set only by the register itself.
    static CargoZoneRegister* instance() { return instance_.get(); }

    static void Reflect(engine::FieldList<CargoZoneRegister>& f);

    void Awake() override;

private:
    static inline engine::Ref<CargoZoneRegister> instance_;
};
