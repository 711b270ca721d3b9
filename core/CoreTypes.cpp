#include "core/CoreTypes.h"

#include "core/CargoZoneRegister.h"
#include "core/EditorCheats.h"
#include "core/GameManager.h"
#include "core/GameTime.h"
#include "core/LoadersRegister.h"
#include "core/Settings.h"
#include "core/WorkshopsRegister.h"
#include "engine/Reflection.h"

void RegisterCoreTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.RegisterComponent<GameManager>("GameManager");
    registry.RegisterComponent<Settings>("Settings");
    registry.RegisterComponent<EditorCheats>("EditorCheats");
    registry.RegisterComponent<GameTime>("GameTime");
    registry.RegisterComponent<WorkshopsRegister>("WorkshopsRegister");
    registry.RegisterComponent<LoadersRegister>("LoadersRegister");
    registry.RegisterComponent<CargoZoneRegister>("CargoZoneRegister");
    // The editor's field hints (a class picker, a scene-name picker, and "an array of scene objects each
    // carrying a component of type T", used on the cargo templates of cargo zones) have no run-time part.
    // Here the field's own type carries the last one: a std::vector<engine::Ref<T>> or TemplateRef field
    // is resolved and type-checked by the loader (GetComponent<T> on each object), so nothing is
    // registered for them.
}
