#pragma once

// Registers the interface's component types with the runtime's type registry.
void RegisterUITypes();
