#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class PreferenceStore;
class AnalyticsClient;
class AudioOutput;

// The platform services game code reaches through the runtime. The native runner, the browser
// build and tests each install their back ends; until then in-memory defaults serve.
class Platform {
public:
    static PreferenceStore& preferences();
    static AnalyticsClient& analytics();
    static AudioOutput& audio();
    // Installs a back end (nullptr: back to the in-memory default). Not owned.
    static void SetPreferences(PreferenceStore* store);
    static void SetAnalytics(AnalyticsClient* client);
    static void SetAudio(AudioOutput* output);

    // The wall clock, in milliseconds since the epoch. The runners install the device's clock and tests
    // a clock of their own; until one is installed there is none (hasWallClock() is false and the
    // clock reads 0), so nothing that depends on the date happens by accident.
    using WallClock = std::function<std::int64_t()>;
    static void SetWallClock(WallClock clock); // empty: no clock
    static bool hasWallClock();
    static std::int64_t WallClockMilliseconds();

    // Frame rate the runner aims for; game settings may change it.
    static int targetFrameRate;

    // Opens a web address in the device's browser. Only http and https addresses with a host are
    // opened, and none holding blanks, control characters or user information; returns false for
    // anything else.
    static bool OpenURL(const std::string& url);
    // The rule OpenURL applies, for data that holds an address to be opened later.
    static bool IsOpenableURL(const std::string& url);
    // Where OpenURL hands addresses (the runner logs them; the browser opens a tab).
    using UrlOpener = void (*)(const std::string&);
    static void SetUrlOpener(UrlOpener opener);

    // Shows the player their save as text to keep, and takes one back. Only the browser build has
    // such a place (its page); elsewhere this logs that and returns false.
    static bool OpenSaveTransfer();
    using SaveTransferOpener = void (*)();
    static void SetSaveTransferOpener(SaveTransferOpener opener);
};

} // namespace engine
