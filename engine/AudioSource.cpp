/*
 * Turns play and stop requests into voices for the platform's audio output and works out from the
 * clock which still sound. Every start goes through StartVoice, which records an end time; nothing
 * reports a voice finishing, so each query compares that end with the current unscaled time. own_
 * marks which entry of playing_ belongs to the source's clip, and the rest are one-shots.
 */
#include "engine/AudioSource.h"

#include "engine/Platform.h"
#include "engine/Reflection.h"
#include "engine/World.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {
std::uint64_t NextVoiceId() {
    static std::uint64_t next = 0;
    // The first id is 1, which leaves 0 free to mean "no voice" in own_.
    return ++next;
}
} // namespace

void AudioSource::Reflect(FieldList<AudioSource>& f) {
    f.Add("clip", &AudioSource::clip)
        .Add("loop", &AudioSource::loop)
        .Add("playOnAwake", &AudioSource::playOnAwake)
        .Add("volume", &AudioSource::volume);
}

void AudioSource::Reset() {
    clip = {};
    loop = false;
    playOnAwake = true;
    volume = 1;
}

double AudioSource::now() const {
    return world().time().unscaledTime;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable() {
    const double t = now();
    for (Playing& p : playing_)
        if (p.end > t)
            Cut(p);
    playing_.clear();
    own_ = 0;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !clip)
        return;
    // Ends only the source's own voice, so a restart leaves one-shots sounding.
    Stop();
    StartVoice(*clip, loop, volume, true);
}

void AudioSource::Stop() {
    const double t = now();
    for (Playing& p : playing_)
        if (p.voice.id == own_ && own_ != 0 && p.end > t) {
            Cut(p);
            // Marks the entry as ended, so a later OnDisable does not stop the same voice twice.
            p.end = t;
        }
    own_ = 0;
}

void AudioSource::PlayOneShot(AssetRef<AudioClip> oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || !oneShot)
        return;
    StartVoice(*oneShot, false, volume * volumeScale, false);
}

void AudioSource::StartVoice(const AudioClip& played, bool looping, float playVolume, bool own) {
    const double t = now();
    std::erase_if(playing_, [t](const Playing& p) { return p.end <= t; });
    // A 2 second clip started at 10 gets end 12 and no longer counts as sounding at exactly 12,
    // since the tests are strict.
    Playing p{{NextVoiceId(), played.id(), played.length, looping, playVolume, &sceneObject(), t},
              looping ? std::numeric_limits<double>::infinity() : t + played.length};
    if (own)
        own_ = p.voice.id;
    playing_.push_back(p);
    Platform::audio().Play(p.voice);
}

void AudioSource::Cut(Playing& playing) {
    // The voice still carries its start time; the back end is to get the time of the stop.
    playing.voice.time = now();
    Platform::audio().Stop(playing.voice);
}

bool AudioSource::isPlaying() const {
    const double t = now();
    return own_ != 0 && std::any_of(playing_.begin(), playing_.end(),
                                    [&](const Playing& p) { return p.voice.id == own_ && p.end > t; });
}

std::size_t AudioSource::voiceCount() const {
    const double t = now();
    return static_cast<std::size_t>(
        std::count_if(playing_.begin(), playing_.end(), [t](const Playing& p) { return p.end > t; }));
}

} // namespace engine
