#pragma once

// Registers every game component and asset type with the runtime's reflection registry.
// Call once before loading a scene; calling again is harmless.
void RegisterGameTypes();
