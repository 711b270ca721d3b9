#pragma once
#include "economy/BigNumber.h"
#include "economy/UpgradeBlock.h"

#include <string>

class JsonReader;
class JsonWriter;
struct SeenIds;

// The saved part of one workshop; the workshop works on the very object its record holds.
//
// What a saved state may hold, and what reading does with a value no play makes (one line each, naming
// the key, the workshop and the member):
// - workshopId: a text; a state without one, or with the id of an earlier state, is refused.
// - period: above 0 (it divides the income), else the state is refused and starts afresh.
// - incomePerPeriod: 0 or more (the income is paid into the bank), else the state is refused.
// - progressNormalized: 0 or more (it grows from 0 each cycle), else 0.
// - levelSpeed, levelIncome: 1 or more (workshops start at 1), else 1. There is no upper bound: each
//   level's price grows, so a level beyond play only prices its next level out.
// - the upgrade blocks: any (they are copies of configured blocks, which the configuration checks; the
//   next block is looked up when the level reaches lastLevel).
// - isWorking, isBuilt, buildStarted, cargoInProcess: any (a workshop restarts idle, and resumes a
//   build only when one is started and not built); buildProgress, read while buildStarted: 0 or more,
//   else 0.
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
bool ReadState(const JsonReader& reader, WorkshopState& state, SeenIds& seen);
