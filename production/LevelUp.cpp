/*
 * Checks and pays level prices in crypto, reports the summed levels to analytics and rounds
 * countdowns for display.
 */
#include "production/LevelUp.h"

#include "core/AnalyticsReporter.h"
#include "core/LoadersRegister.h"
#include "core/WorkshopsRegister.h"
#include "economy/Bank.h"
#include "production/ProductionHooks.h"

#include <climits>
#include <cmath>

bool PayForLevel(const Kelvane::Tools::BigNumber& price, bool spend) {
    Bank& bank = Bank::instance();
    if (!bank.IsEnoughCrypto(price))
        return false;
    // Without `spend` the balance check alone decides and nothing is deducted.
    return !spend || bank.SpendCrypto(price);
}

void ReportLevelProgress(const char* placement) {
    const int levelSum = WorkshopsRegister::GetWorkshiopLevelsSum() + LoadersRegister::GetLoadersLevelsSum() +
                         ProductionHooks::RobotsLevelSum();
    AnalyticsReporter::LogProgress(levelSum, placement);
}

int SecondsLeft(float seconds) {
    const float left = std::nearbyint(seconds);
    // Negated so that NaN also gives 0.
    if (!(left > 0))
        return 0;
    // float(INT_MAX) rounds up to 2147483648, so a float below it fits an int.
    return left < float(INT_MAX) ? static_cast<int>(left) : INT_MAX;
}
