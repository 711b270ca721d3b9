#pragma once

namespace engine {

// Registers the runtime's visual types: AnimatorController, Animator, Material, Renderer.
// Call once before loading scenes that use them; calling again is harmless.
void RegisterVisualTypes();

} // namespace engine
