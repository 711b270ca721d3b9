#pragma once
#include <string>

class JsonReader;
class JsonWriter;
struct SeenIds;

// How many items a cargo zone that keeps its contents held when last saved.
//
// What a saved state may hold (one line each for a value no play makes, naming the key, the zone and the
// member): cargoZoneId, a text, held by no earlier state, else the state is refused; cargoAmount, from 0
// (else 0) up to the zone's slots, which the zone itself applies as it restores its items.
struct CargoZoneState {
    std::string cargoZoneId;
    int cargoAmount = 0;
};

// Its saved form, from the member table in CargoZoneState.cpp. ReadState is false when the state's rules
// refuse it.
void WriteState(JsonWriter& writer, const CargoZoneState& state);
bool ReadState(const JsonReader& reader, CargoZoneState& state, SeenIds& seen);
