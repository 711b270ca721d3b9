#pragma once

namespace engine {

// Registers the runtime's audio types: AudioClip, AudioSource. Call once before loading scenes
// that use them; calling again is harmless.
void RegisterAudioTypes();

} // namespace engine
