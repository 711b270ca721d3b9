#pragma once
#include <string>

class JsonReader;
class JsonWriter;

// How many items a cargo zone that keeps its contents held when last saved.
struct CargoZoneState {
    std::string cargoZoneId;
    int cargoAmount = 0;
};

// Its saved form, from the member table in CargoZoneState.cpp. ReadState is false when the state's rules
// refuse it.
void WriteState(JsonWriter& writer, const CargoZoneState& state);
bool ReadState(const JsonReader& reader, CargoZoneState& state);
