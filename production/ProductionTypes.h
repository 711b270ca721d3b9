#pragma once

// Registers the production subsystem's component types with the runtime's reflection registry.
void RegisterProductionTypes();
