/*
 * Formats each start or stop of a voice as one line of text, which Write keeps in memory or, given
 * a file, appends there.
 */
#include "engine/native/AudioLog.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"

#include <cstdio>
#include <fstream>

namespace engine {

std::string AudioLog::FormatLine(const char* what, const AudioVoice& voice) {
    char seconds[32];
    // Three decimals at all times: 1.5 becomes "1.500".
    std::snprintf(seconds, sizeof seconds, "%.3f", voice.time);
    return std::string(seconds) + " " + what + " " +
           (voice.clip.empty() ? std::string("(none)") : voice.clip) + " on " +
           (voice.source ? voice.source->path() : std::string("(none)"));
}

void AudioLog::Play(const AudioVoice& voice) {
    Write(FormatLine(voice.loop ? "loop" : "play", voice));
}

void AudioLog::Stop(const AudioVoice& voice) {
    Write(FormatLine("stop", voice));
}

void AudioLog::Write(std::string line) {
    if (!file_) {
        lines_.push_back(std::move(line));
        return;
    }
    // Opened anew for each line, so writing resumes once the file becomes writable again.
    std::ofstream out(*file_, std::ios::binary | std::ios::app);
    out << line << '\n';
    // Flushed before the test, because a buffered line could otherwise fail unnoticed on closing.
    out.flush();
    if (!out && !failureLogged_) {
        failureLogged_ = true;
        LogWarning("audio: cannot write the audio log to " + file_->string() + "; lines are dropped");
    }
}

} // namespace engine
