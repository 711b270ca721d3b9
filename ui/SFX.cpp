/*
 * Plays interface clicks through one current instance and lets two toggles switch audio sources on
 * and off. Awake makes a component the current SFX and its destructor withdraws it, so the static
 * PlayClick has to cope with there being none. Both switches listen only while enabled and act on
 * changes; enabling does not apply the toggle's present value.
 */
#include "ui/SFX.h"

#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/ui/Toggle.h"

void SFX::Reflect(engine::FieldList<SFX>& f) {
    f.Add("source", &SFX::source).Add("clickSFX", &SFX::clickSFX).Add("toggleSFX", &SFX::toggleSFX);
}

SFX::~SFX() {
    // Only the current instance may clear the pointer: a newer SFX may have woken before this one
    // was destroyed.
    if (instance.raw() == this)
        instance.reset();
}

void SFX::Awake() {
    instance = this;
    warnedMissing_ = false;
}

void SFX::PlayClick() {
    SFX* sfx = instance.get();
    engine::AudioSource* played = sfx ? sfx->source.get() : nullptr;
    if (!played) {
        // One flag serves both messages, so after either has been logged the other stays unsaid
        // until an SFX wakes.
        if (!warnedMissing_)
            engine::LogWarning(sfx ? "SFX: no audio source for the click sound"
                                   : "SFX: no sound component in the scene; clicks are silent");
        warnedMissing_ = true;
        return;
    }
    played->PlayOneShot(sfx->clickSFX);
}

void SFX::OnEnable() {
    if (engine::Toggle* toggle = toggleSFX.get())
        toggleListener_ =
            toggle->onValueChanged.SubscribeScoped([this](bool on) { OnToggleValueChanged(on); });
}

void SFX::OnDisable() {
    toggleListener_.Reset();
}

void SFX::OnToggleValueChanged(bool value) {
    // A missing source is passed over silently here, while the music switch logs a warning.
    if (engine::AudioSource* s = source.get())
        s->SetEnabled(value);
}

void VolumeMusicUpdater::Reflect(engine::FieldList<VolumeMusicUpdater>& f) {
    f.Add("toggleMusicEnabled", &VolumeMusicUpdater::toggleMusicEnabled);
}

void VolumeMusicUpdater::OnEnable() {
    if (engine::Toggle* toggle = toggleMusicEnabled.get())
        toggleListener_ =
            toggle->onValueChanged.SubscribeScoped([this](bool on) { OnToggleValueChanged(on); });
}

void VolumeMusicUpdater::OnDisable() {
    toggleListener_.Reset();
}

void VolumeMusicUpdater::OnToggleValueChanged(bool value) {
    if (auto* music = GetComponent<engine::AudioSource>())
        music->SetEnabled(value);
    else
        engine::LogWarning("VolumeMusicUpdater: no audio source on " + sceneObject().path(), this);
}
