#pragma once

// Registers the game core's component types with the runtime's reflection registry.
void RegisterCoreTypes();
