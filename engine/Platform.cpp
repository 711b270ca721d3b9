/*
 * Holds the process-wide back ends for preferences, analytics, audio, time and opening addresses,
 * and hands them to callers. Each sits in a function-local static that its setter assigns and its
 * getter reads on every call, so a replacement takes effect at the next call. Where none is
 * installed, the getters fall back to a default object, a zero time or a log line. Addresses pass
 * a syntax check before they reach the opener.
 */
#include "engine/Platform.h"

#include "engine/AnalyticsClient.h"
#include "engine/AudioOutput.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"

#include <utility>

namespace engine {

namespace {
// Returned by reference so that the setter can assign through it. Being local, the static is ready
// even when first used during another file's static initialization.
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
Platform::WallClock& ActiveWallClock() {
    static Platform::WallClock clock;
    return clock;
}
} // namespace

int Platform::targetFrameRate = -1;

void Platform::SetWallClock(WallClock clock) {
    ActiveWallClock() = std::move(clock);
}

bool Platform::hasWallClock() {
    return bool(ActiveWallClock());
}

std::int64_t Platform::WallClockMilliseconds() {
    // Calling an empty std::function would throw, hence the test first.
    return ActiveWallClock() ? ActiveWallClock()() : 0;
}

PreferenceStore& Platform::preferences() {
    // Lives until the program ends, so values written here stay while another store is installed,
    // but are not carried over to it.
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

namespace {
Platform::SaveTransferOpener& ActiveSaveTransfer() {
    static Platform::SaveTransferOpener opener = nullptr;
    return opener;
}
} // namespace

bool Platform::OpenSaveTransfer() {
    if (!ActiveSaveTransfer()) {
        Log("save export and import are offered by the browser build");
        return false;
    }
    ActiveSaveTransfer()();
    return true;
}

void Platform::SetSaveTransferOpener(SaveTransferOpener opener) {
    ActiveSaveTransfer() = opener;
}

namespace {
// http or https with a host, and nothing a browser or a shell could read another way: no blank or
// control character anywhere, no user information before the host (https://trusted@elsewhere).
bool IsWebAddress(const std::string& url) {
    std::size_t rest;
    if (url.rfind("https://", 0) == 0)
        rest = 8;
    else if (url.rfind("http://", 0) == 0)
        rest = 7;
    else
        return false;
    for (const char ch : url) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the blank test
        // below.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte <= 0x20 || byte == 0x7F)
            return false;
    }
    const std::size_t end = url.find_first_of("/?#", rest);
    const std::string authority = url.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
    // Browsers read a backslash there as a slash, which would move the host.
    if (authority.find('@') != std::string::npos || authority.find('\\') != std::string::npos)
        return false;
    std::string host;
    // A bracketed IPv6 host has colons of its own, so it is cut at ']'. Without a ']', npos + 1
    // wraps to 0 and the host is empty, hence refused.
    if (!authority.empty() && authority.front() == '[')
        host = authority.substr(0, authority.find(']') + 1);
    else
        host = authority.substr(0, authority.find(':'));
    return !host.empty() && host != "[" && host != "[]";
}
} // namespace

bool Platform::IsOpenableURL(const std::string& url) {
    return IsWebAddress(url);
}

bool Platform::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        LogError("refused to open a non-web address");
        return false;
    }
    // With no opener the address is only logged, and the result is still true.
    if (ActiveOpener())
        ActiveOpener()(url);
    else
        Log("open address: " + url);
    return true;
}

} // namespace engine
