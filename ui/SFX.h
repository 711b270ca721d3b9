#pragma once
#include "engine/Asset.h"
#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {
class AudioSource;
class Toggle;
} // namespace engine

// The interface's click sound and the sound-effects switch: the switch turns the source on or
// off, and a source that is off plays no clicks.
class SFX : public engine::Component {
public:
    engine::Ref<engine::AudioSource> source;
    engine::AssetRef<engine::AudioClip> clickSFX;
    engine::Ref<engine::Toggle> toggleSFX;

    static inline engine::Ref<SFX> instance;

    // Plays the click once, over whatever the source is already playing. Without a live SFX (or
    // its source) nothing sounds and one warning says so, until an SFX appears again.
    static void PlayClick();

    ~SFX() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::FieldList<SFX>& f);

private:
    void OnToggleValueChanged(bool value);
    engine::Subscription toggleListener_;
    static inline bool warnedMissing_ = false;
};

// The music switch: turns the audio source on its own object (which plays the music) on or off.
class VolumeMusicUpdater : public engine::Component {
public:
    engine::Ref<engine::Toggle> toggleMusicEnabled;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::FieldList<VolumeMusicUpdater>& f);

private:
    void OnToggleValueChanged(bool value);
    engine::Subscription toggleListener_;
};
