#pragma once

namespace engine {

// Registers the runtime's camera and physics types: Camera, BoxCollider, SphereCollider,
// IgnoreOwnTriggers.
// Call once before loading scenes that use them; calling again is harmless.
void RegisterWorldTypes();

} // namespace engine
