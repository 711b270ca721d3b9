#include "app/GameModule.h"

#include "core/CoreTypes.h"
#include "economy/EconomyTypes.h"
#include "production/ProductionTypes.h"

// Each subsystem lists its own types; add a subsystem's call here when it gains types.
void RegisterGameTypes() {
    RegisterCoreTypes();
    RegisterEconomyTypes();
    RegisterProductionTypes();
}
