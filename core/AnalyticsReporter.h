#pragma once
#include <string>

// Sends the game's analytics events through the platform's analytics client. No state; the
// client's result is never checked, so a failed send changes nothing in the game.
class AnalyticsReporter {
public:
    AnalyticsReporter() = delete;

    // After each level-up: "progress" with "level_sum" and "status".
    static void LogProgress(int levelSum, const std::string& placementName);
    // When the tutorial's last hint is closed: "tutorial".
    static void LogTutorialEnded();
    // When the credit for time away is collected: "offline_credit" with "seconds" (whole seconds
    // credited) and "amount" (the crypto, in full).
    static void LogOfflineCredit(double seconds, const std::string& amount);
    // Each counted minute of the first hour: "timer" with "time".
    static void LogGameTime(int time);
};
