#pragma once
#include "engine/Asset.h"
#include "engine/AudioClip.h"
#include "engine/AudioOutput.h"
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

#include <cstddef>
#include <vector>

namespace engine {

// Plays clips from its object through the platform's audio output. Its own clip plays with
// Play (once, or until stopped when looping; from the start again when enabled, with
// playOnAwake); PlayOneShot adds a clip that overlaps whatever is sounding. A disabled source
// is silent: switching it off stops everything it plays, and it starts nothing while off.
// Durations are real time, so a paused game still finishes its sounds.
class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = true;
    float volume = 1;

    void Play();
    void Stop();
    void PlayOneShot(AssetRef<AudioClip> oneShot, float volumeScale = 1);

    // The source's own clip is sounding.
    bool isPlaying() const;
    // Clips sounding now: its own and the one-shots.
    std::size_t voiceCount() const;

    void Reset() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(FieldList<AudioSource>& f);

private:
    struct Playing {
        AudioVoice voice;
        double end; // real time; infinity while looping
    };
    double now() const;
    void StartVoice(const AudioClip& played, bool looping, float playVolume, bool own);
    void Cut(Playing& playing);

    std::vector<Playing> playing_; // ended voices are dropped as new ones start
    std::uint64_t own_ = 0;        // the voice of `clip`, 0 when none
};

} // namespace engine
