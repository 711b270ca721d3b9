#pragma once
#include "economy/UpgradeBlock.h"

#include <string>

class JsonReader;
class JsonWriter;
struct SeenIds;

// The saved part of one loader; the loader works on the very object its record holds.
//
// What a saved state may hold, and what reading does with a value no play makes (one line each, naming
// the key, the loader and the member):
// - loaderId: a text; a state without one, or with the id of an earlier state, is refused.
// - speed: above 0 (the loader walks by it), else the state is refused and starts afresh.
// - capacity: from 1 (else 1) up to the loader's largest, capacityMax or capacityBase of its info,
//   which the loader itself applies as it takes the state up.
// - cargoAmount: from 0 (else 0) up to the capacity (else the capacity): a loader never holds more
//   than it can carry.
// - capacityLevel: from 0 (else 0) up to capacityMax (applied by the loader); levelSpeed: 0 or more,
//   else 0 (its price grows with it, so there is no upper bound).
// - currentUpgradeBlockSpeed: any (a copy of a configured block, which the configuration checks).
// - stateId: any text (a loader restarts parked whatever it says); isActive: either.
struct LoaderState {
    std::string loaderId;
    float speed = 0;
    int capacity = 0;
    int cargoAmount = 0;
    std::string stateId;
    int capacityLevel = 0;
    int levelSpeed = 0;
    UpgradeBlock currentUpgradeBlockSpeed;
    bool isActive = false;
};

// Its saved form, from the member table in LoaderState.cpp. ReadState is false when the state's rules refuse
// it.
void WriteState(JsonWriter& writer, const LoaderState& state);
bool ReadState(const JsonReader& reader, LoaderState& state, SeenIds& seen);
