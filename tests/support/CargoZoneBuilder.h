#pragma once
#include "engine/SceneObject.h"
#include "engine/TemplateRef.h"
#include "engine/World.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"

#include <functional>
#include <string>

// Builds a cargo zone the way the scene loader does: reset hooks first, then fields, then creation.
// `configure` sets the remaining fields before the zone wakes up.
inline CargoZone& BuildCargoZone(engine::World& world, const std::string& name, int slotCount,
                                 engine::SceneObject& cargoTemplate,
                                 const std::function<void(CargoZone&)>& configure = {}) {
    engine::SceneObject& object = world.CreateObject(name);
    object.SetActive(false);
    for (int i = 0; i < slotCount; ++i)
        world.CreateObject("Slot" + std::to_string(i), &object.transform()).AddComponent<CargoSlot>().Reset();
    CargoZone& zone = object.AddComponent<CargoZone>();
    zone.Reset();
    zone._id = name;
    zone.cargoTemplates = {engine::TemplateRef{engine::Ref<engine::SceneObject>(&cargoTemplate)}};
    if (configure)
        configure(zone);
    object.SetActive(true);
    return zone;
}
