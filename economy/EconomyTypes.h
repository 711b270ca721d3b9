#pragma once

// Registers the economy's asset and component types with the runtime's reflection registry.
void RegisterEconomyTypes();
