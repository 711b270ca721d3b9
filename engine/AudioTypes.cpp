/*
 * Enters the audio classes in the shared type registry under the names that loaded data uses for
 * them.
 */
#include "engine/AudioTypes.h"

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Reflection.h"

namespace engine {

void RegisterAudioTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.RegisterAsset<AudioClip>("AudioClip");
    registry.RegisterComponent<AudioSource>("AudioSource");
}

} // namespace engine
