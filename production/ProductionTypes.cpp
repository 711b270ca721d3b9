#include "production/ProductionTypes.h"

#include "engine/Reflection.h"

void RegisterProductionTypes() {}
