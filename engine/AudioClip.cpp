/*
 * Exposes a clip's length to loading and refuses a negative one afterwards.
 */
#include "engine/AudioClip.h"

#include "engine/Reflection.h"

#include <stdexcept>

namespace engine {

void AudioClip::Reflect(FieldList<AudioClip>& f) {
    f.Add("length", &AudioClip::length);
}

void AudioClip::OnLoaded() {
    // Written as a negation so that NaN is refused too.
    if (!(length >= 0))
        throw std::invalid_argument("field 'length': a clip's length cannot be negative");
}

} // namespace engine
