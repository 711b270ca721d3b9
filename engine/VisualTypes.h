#pragma once

namespace engine {

// Registers the runtime's visual types: AnimatorController, Animator, Material, VectorArt, Renderer, and the
// interface controls: Canvas, RectTransform, Image, Text, Button, Toggle.
// Call once before loading scenes that use them; calling again is harmless.
void RegisterVisualTypes();

} // namespace engine
