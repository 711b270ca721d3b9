#pragma once
#include <cstdint>
#include <string>

namespace engine {

class SceneObject;

// One clip sounding on one source. It holds what a back end needs of the clip (its id, by which
// the back end finds the sound, and its length) by value, not the clip itself: a voice may be cut
// short while its world is torn down, after the clip's asset library is gone.
struct AudioVoice {
    std::uint64_t id = 0; // unique for the process
    std::string clip;     // the clip's asset id
    float length = 0;     // the clip's length in seconds
    bool loop = false;
    float volume = 1;
    const SceneObject* source = nullptr;
    double time = 0; // the world's real seconds when this call is made
};

// Where sounds go: the native runner logs them, the browser build plays them, tests record
// them. A voice that is not looping ends by itself after its clip's length; Stop is called only
// for voices cut short (their source stopped or switched off).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(const AudioVoice& voice) = 0;
    virtual void Stop(const AudioVoice& voice) = 0;
};

// Plays nothing: the default until a back end is installed.
class SilentAudioOutput final : public AudioOutput {
public:
    void Play(const AudioVoice&) override {}
    void Stop(const AudioVoice&) override {}
};

} // namespace engine
