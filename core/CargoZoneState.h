#pragma once
#include <string>

class JsonReader;
class JsonWriter;

// How many items a cargo zone that keeps its contents held when last saved.
struct CargoZoneState {
    std::string cargoZoneId;
    int cargoAmount = 0;
};

void WriteCargoZoneState(JsonWriter& writer, const CargoZoneState& state);
CargoZoneState CargoZoneStateFromJson(const JsonReader& reader);
