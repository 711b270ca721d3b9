#pragma once

// Registers the workshop types (workshops, their animators and belts, the workshops register and
// the build widgets they drive) with the runtime's reflection registry.
void RegisterWorkshopTypes();
