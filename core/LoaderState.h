#pragma once
#include "economy/UpgradeBlock.h"

#include <string>

class JsonReader;
class JsonWriter;

// The saved part of one loader; the loader works on the very object its record holds.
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
bool ReadState(const JsonReader& reader, LoaderState& state);
