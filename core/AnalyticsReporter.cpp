#include "core/AnalyticsReporter.h"

#include "core/OfflineCredit.h"
#include "engine/AnalyticsClient.h"
#include "engine/Log.h"
#include "engine/Platform.h"

#include <exception>

namespace {
// A client that fails must not break the level-up or tutorial step that reported.
void Send(const std::string& name, const engine::AnalyticsParameters& parameters) {
    // What happens in a run over the time away was not done by the player.
    if (OfflineCredit::IsRunning())
        return;
    try {
        engine::Platform::analytics().SendEvent(name, parameters);
    } catch (const std::exception& e) {
        engine::LogError(std::string("analytics event \"") + name + "\" not sent: " + e.what());
    }
}
} // namespace

void AnalyticsReporter::LogProgress(int levelSum, const std::string& placementName) {
    Send("progress", {{"level_sum", std::to_string(levelSum)}, {"status", placementName}});
    engine::Log("PROGRESS LOG");
}

void AnalyticsReporter::LogTutorialEnded() {
    // One parameter with an empty key and value: the shape the dashboards already expect.
    Send("tutorial", {{"", ""}});
    engine::Log("TUTORIAL ENDED LOG");
}

void AnalyticsReporter::LogOfflineCredit(double seconds, const std::string& amount) {
    Send("offline_credit",
         {{"seconds", std::to_string(static_cast<long long>(seconds))}, {"amount", amount}});
}

void AnalyticsReporter::LogGameTime(int time) {
    Send("timer", {{"time", std::to_string(time)}});
    engine::Log("GAME TIME LOG");
}
