#pragma once
#include "engine/AnalyticsClient.h"
#include "engine/AudioOutput.h"
#include "engine/Log.h"

#include <cstdint>
#include <optional>
#include <string>

// The page's side of the platform: its local storage, console and audio, and its tabs.
namespace page {

// The item under `key` of the page's local storage; nothing when it is absent or the storage
// cannot be read (a private window that forbids it).
std::optional<std::string> ReadStorage(const std::string& key);
// Replaces the item in one write; false when the storage refused it (full, or forbidden).
bool WriteStorage(const std::string& key, const std::string& value);
// The page's wall clock, in milliseconds since the epoch.
std::int64_t WallClockMilliseconds();
// The page address's "copies" (1 to 20; 1 when absent): how many times the plant is laid out.
int SceneCopies();
// Opens the page's dialog with the save as text, to copy or download, and a place to paste one.
void OpenSaveDialog();
// Opens the address in a new tab, with no way back to this page from it.
void OpenTab(const std::string& url);

// Log lines on the page console, at the matching level.
class ConsoleLogSink final : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view message, const engine::Object* context) override;
};

// Analytics events on the page console, as the event name and an object of its parameters.
class ConsoleAnalyticsClient final : public engine::AnalyticsClient {
public:
    void SendEvent(const std::string& name, const engine::AnalyticsParameters& parameters) override;
};

// Sounds through the page's audio. Clips are named by id and have a length but no samples, so each
// sounds as a short tone of its own pitch; the page's audio starts with the player's first touch.
class PageAudioOutput final : public engine::AudioOutput {
public:
    void Play(const engine::AudioVoice& voice) override;
    void Stop(const engine::AudioVoice& voice) override;
};

} // namespace page
