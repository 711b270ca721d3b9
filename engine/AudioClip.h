#pragma once
#include "engine/Asset.h"
#include "engine/ReflectFwd.h"

namespace engine {

// A sound, named by its asset id; the back end finds what to play by that id.
class AudioClip : public Asset {
public:
    float length = 0; // seconds

    void OnLoaded() override;
    static void Reflect(FieldList<AudioClip>& f);
};

} // namespace engine
