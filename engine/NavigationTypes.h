#pragma once

namespace engine {

// Registers the runtime's navigation types: NavMesh, NavMeshAgent. Call once before loading
// scenes that use them; calling again is harmless.
void RegisterNavigationTypes();

} // namespace engine
