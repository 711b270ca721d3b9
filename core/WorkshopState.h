#pragma once
#include "economy/BigNumber.h"
#include "economy/UpgradeBlock.h"

#include <string>

class JsonReader;
class JsonWriter;

// The saved part of one workshop; the workshop works on the very object its record holds.
struct WorkshopState {
    std::string workshopId;
    float progressNormalized = 0;
    Kelvane::Tools::BigNumber incomePerPeriod;
    float period = 0;
    int levelSpeed = 0;
    int levelIncome = 0;
    bool isWorking = false;
    bool isBuilt = false;
    UpgradeBlock currentUpgradeBlockSpeed;
    UpgradeBlock currentUpgradeBlockIncome;
    // A build paid for and not finished yet, with its elapsed seconds, so that it survives a restart.
    // Written only while such a build waits; texts without them read as no build pending.
    bool buildStarted = false;
    float buildProgress = 0;
    // An input item taken from the loading zone whose product is not out yet. Saved with the zone's
    // smaller count, so a restart mid-cycle finishes that item instead of losing it; written only
    // while true.
    bool cargoInProcess = false;

    Kelvane::Tools::BigNumber incomePerSecond() const { return incomePerPeriod / period; }
};

// Its saved form, from the member table in WorkshopState.cpp. ReadState is false when the state's rules
// refuse it.
void WriteState(JsonWriter& writer, const WorkshopState& state);
bool ReadState(const JsonReader& reader, WorkshopState& state);
