#pragma once
#include "engine/AudioOutput.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The native audio back end: nothing sounds, and each start and each early stop becomes a
// line "<seconds> <play|loop|stop> <clip id> on <object path>" (real seconds of the world).
// Without a file the lines are kept in memory; with one they are appended to it instead. A file
// that cannot be written drops its lines; the first such failure is logged.
class AudioLog final : public AudioOutput {
public:
    AudioLog() = default;
    explicit AudioLog(std::filesystem::path file) : file_(std::move(file)) {}

    void Play(const AudioVoice& voice) override;
    void Stop(const AudioVoice& voice) override;

    const std::vector<std::string>& lines() const { return lines_; }
    static std::string FormatLine(const char* what, const AudioVoice& voice);

private:
    void Write(std::string line);

    std::optional<std::filesystem::path> file_;
    std::vector<std::string> lines_;
    bool failureLogged_ = false;
};

} // namespace engine
