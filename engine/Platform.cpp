#include "engine/Platform.h"

#include "engine/AnalyticsClient.h"
#include "engine/AudioOutput.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"

namespace engine {

namespace {
PreferenceStore*& ActivePreferences() {
    static PreferenceStore* store = nullptr;
    return store;
}
AnalyticsClient*& ActiveAnalytics() {
    static AnalyticsClient* client = nullptr;
    return client;
}
AudioOutput*& ActiveAudio() {
    static AudioOutput* output = nullptr;
    return output;
}
Platform::UrlOpener& ActiveOpener() {
    static Platform::UrlOpener opener = nullptr;
    return opener;
}
} // namespace

int Platform::targetFrameRate = -1;

PreferenceStore& Platform::preferences() {
    static MemoryPreferenceStore fallback;
    return ActivePreferences() ? *ActivePreferences() : fallback;
}

AnalyticsClient& Platform::analytics() {
    static CapturingAnalyticsClient fallback;
    return ActiveAnalytics() ? *ActiveAnalytics() : fallback;
}

AudioOutput& Platform::audio() {
    static SilentAudioOutput fallback;
    return ActiveAudio() ? *ActiveAudio() : fallback;
}

void Platform::SetPreferences(PreferenceStore* store) {
    ActivePreferences() = store;
}
void Platform::SetAnalytics(AnalyticsClient* client) {
    ActiveAnalytics() = client;
}
void Platform::SetAudio(AudioOutput* output) {
    ActiveAudio() = output;
}
void Platform::SetUrlOpener(UrlOpener opener) {
    ActiveOpener() = opener;
}

bool Platform::OpenURL(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        LogError("refused to open a non-web address");
        return false;
    }
    if (ActiveOpener())
        ActiveOpener()(url);
    else
        Log("open address: " + url);
    return true;
}

} // namespace engine
