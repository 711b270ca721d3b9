#pragma once
#include "economy/BigNumber.h"
#include "engine/Event.h"
#include "sim/BalanceReport.h"

#include <vector>

namespace engine {
class World;
}
class Bank;
class Loader;
class Robot;
class Workshop;

// Watches a running game without acting on it and fills a balance report: a row at the start and
// at the end of every minute of game time, and a moment for each workshop built and each merge.
class BalanceRecorder {
public:
    // The workshops and loaders of the world as loaded make the report's columns.
    BalanceRecorder(engine::World& world, BalanceReport& report);
    // After each frame.
    void AfterFrame();
    // Adds the row of the last minute begun, when it is not in the report yet (a run that stops
    // between two minutes).
    void Finish();

private:
    void Sample(int minute);
    void OnBankChanged(Bank& bank);

    engine::World& world_;
    BalanceReport& report_;
    std::vector<Workshop*> workshops_;
    std::vector<Loader*> loaders_;
    int robotLevels_ = 1;
    int nextMinute_ = 0;
    Kelvane::Tools::BigNumber last_;
    Kelvane::Tools::BigNumber earned_;
    Kelvane::Tools::BigNumber spent_;
    Kelvane::Tools::BigNumber earnedAtLastRow_;
    bool bankSeen_ = false;
    engine::Subscription bank_;
    engine::Subscription built_;
    engine::Subscription merged_;
};
